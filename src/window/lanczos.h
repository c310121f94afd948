// Lanczos-3 image resampling (Qt's own smooth scaling is bilinear).
#pragma once

#include <QImage>
#include <QSize>

// `image` resampled to exactly `size` with a separable Lanczos-3 filter,
// widened when shrinking so that every source pixel contributes. Works in
// premultiplied alpha so transparent pixels do not bleed colour.
QImage lanczos_resize(const QImage& image, QSize size);

// The logo's size: both sides scaled by min(max_size / w, max_size / h) and
// truncated, so the longer side becomes max_size (small images grow).
QSize fit_within(QSize image_size, int max_size);
