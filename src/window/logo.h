// The logo at the top of the window's column: read from its PNG file, scaled
// to fit LOGO_MAX_SIZE and resampled once, with Lanczos, to the screen's
// device pixels.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class QLabel;
class QWidget;

inline constexpr int LOGO_MAX_SIZE = 150;

// The logo image at `logo_path`, a PNG; a null image when it cannot be read.
QImage read_logo(const QString& logo_path);

// The logo's size in the screen's pixels at device pixel ratio `ratio`: its
// logical size times the ratio, rounded.
QSize logo_device_size(QSize logical, qreal ratio);

// The logo's label in `parent`, or null when `image` is null or empty.
QLabel* build_logo(const QImage& image, QWidget* parent);
