#include "window_icon.h"

#include <QPixmap>
#include <QRect>
#include <algorithm>
#include <utility>

QIcon window_icon(const QImage& logo) {
    if (logo.isNull())
        return {};
    // A task bar shows an icon in a square: centred there, the logo keeps its
    // shape. What a copy takes from beyond an image's edges is all zero bits,
    // transparent in a format with alpha.
    const int side = std::max(logo.width(), logo.height());
    const QRect square((logo.width() - side) / 2, (logo.height() - side) / 2, side, side);
    QImage icon = logo.hasAlphaChannel() ? logo.copy(square)
                                         : logo.convertToFormat(QImage::Format_ARGB32).copy(square);
    return {QPixmap::fromImage(std::move(icon))};
}
