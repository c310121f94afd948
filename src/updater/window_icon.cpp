#include "window_icon.h"

#include <QPixmap>
#include <QRect>
#include <algorithm>
#include <utility>

QIcon window_icon(const QImage& logo) {
    if (logo.isNull())
        return {};
    // A task bar shows an icon in a square: centred there, the logo keeps its
    // shape. What a copy takes from beyond an image's edges is all zero bits:
    // transparent where each pixel holds its own alpha, but colour 0 of a
    // palette, and black without alpha.
    const int side = std::max(logo.width(), logo.height());
    const QRect square((logo.width() - side) / 2, (logo.height() - side) / 2, side, side);
    const bool own_alpha = logo.hasAlphaChannel() && logo.colorCount() == 0;
    QImage icon =
        own_alpha ? logo.copy(square) : logo.convertToFormat(QImage::Format_ARGB32).copy(square);
    return {QPixmap::fromImage(std::move(icon))};
}
