#include "logo.h"

#include "lanczos.h"
#include "theme.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

QImage read_logo(const QString& logo_path) {
    if (!QFileInfo::exists(logo_path))
        return {}; // the reader would warn on the console
    // Read as the PNG it is named: asked to guess, Qt would first load every
    // image format plugin installed, and ask each one, at start-up.
    QImageReader reader(logo_path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QSize logo_device_size(QSize logical, qreal ratio) {
    return {qRound(logical.width() * ratio), qRound(logical.height() * ratio)};
}

QLabel* build_logo(const QImage& image, QWidget* parent) {
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return nullptr;
    const QSize size = fit_within(image.size(), LOGO_MAX_SIZE);
    if (size.isEmpty())
        return nullptr;
    // Resampled once, straight to the screen's pixels, and drawn 1:1 there;
    // the toolkit would otherwise stretch a 1:1 image itself, and blur it.
    const QScreen* screen = parent->screen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    QPixmap pixmap = QPixmap::fromImage(lanczos_resize(image, logo_device_size(size, ratio)));
    pixmap.setDevicePixelRatio(ratio);
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("logo"));
    label->setPixmap(pixmap);
    label->setFixedSize(size);
    fill(label, QColor(theme::CONTENT_BG));
    return label;
}
