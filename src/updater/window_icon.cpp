#include "window_icon.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

QIcon window_icon(const QString& logo_path) {
    QImageReader reader(logo_path);
    const QImage logo = reader.read();
    if (logo.isNull())
        return {};
    // A task bar shows an icon in a square: centred there, the logo keeps its shape.
    const int side = std::max(logo.width(), logo.height());
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((side - logo.width()) / 2, (side - logo.height()) / 2, logo);
    painter.end();
    return {QPixmap::fromImage(square)};
}
