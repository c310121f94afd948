#include "lanczos.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double LOBES = 3.0;

double sinc(double x) {
    if (x == 0.0)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos(double x) {
    return std::abs(x) < LOBES ? sinc(x) * sinc(x / LOBES) : 0.0;
}

// For one output coordinate: the first source index and the normalised
// weights of the source samples it draws on.
struct Taps {
    int first = 0;
    std::vector<double> weights;
};

std::vector<Taps> make_taps(int src_len, int dst_len) {
    const double scale = static_cast<double>(dst_len) / src_len;
    const double stretch = std::min(scale, 1.0); // widen the kernel when shrinking
    const double support = LOBES / stretch;
    std::vector<Taps> taps(dst_len);
    for (int i = 0; i < dst_len; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        const int first = static_cast<int>(std::ceil(centre - support));
        const int last = static_cast<int>(std::floor(centre + support));
        Taps& t = taps[i];
        t.first = first;
        double sum = 0.0;
        for (int j = first; j <= last; ++j) {
            const double w = lanczos((j - centre) * stretch);
            t.weights.push_back(w);
            sum += w;
        }
        for (double& w : t.weights)
            w /= sum;
    }
    return taps;
}

// Four premultiplied channels per pixel, as doubles.
using Plane = std::vector<double>;

Plane to_plane(const QImage& img) {
    Plane plane(static_cast<size_t>(img.width()) * img.height() * 4);
    size_t k = 0;
    for (int y = 0; y < img.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = line[x];
            plane[k++] = qRed(p);
            plane[k++] = qGreen(p);
            plane[k++] = qBlue(p);
            plane[k++] = qAlpha(p);
        }
    }
    return plane;
}

// Resamples `count` lines of `src_len` pixels each to `dst_len` pixels.
// Along x the lines are the rows of a `src_len` wide plane; otherwise they
// are the columns of a `width` wide one.
Plane resample_axis(const Plane& src, int count, int src_len, int dst_len, bool along_x,
                    int width) {
    const std::vector<Taps> taps = make_taps(src_len, dst_len);
    const int out_w = along_x ? dst_len : width;
    const int out_h = along_x ? count : dst_len;
    Plane dst(static_cast<size_t>(out_w) * out_h * 4);
    for (int line = 0; line < count; ++line) {
        for (int i = 0; i < dst_len; ++i) {
            double acc[4] = {0, 0, 0, 0};
            const Taps& t = taps[i];
            for (size_t n = 0; n < t.weights.size(); ++n) {
                const int j = std::clamp(t.first + static_cast<int>(n), 0, src_len - 1);
                const size_t at = along_x ? (static_cast<size_t>(line) * src_len + j) * 4
                                          : (static_cast<size_t>(j) * width + line) * 4;
                for (int c = 0; c < 4; ++c)
                    acc[c] += src[at + c] * t.weights[n];
            }
            const size_t out = along_x ? (static_cast<size_t>(line) * out_w + i) * 4
                                       : (static_cast<size_t>(i) * out_w + line) * 4;
            for (int c = 0; c < 4; ++c)
                dst[out + c] = acc[c];
        }
    }
    return dst;
}

int to_byte(double v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
}

} // namespace

QImage lanczos_resize(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty())
        return {};
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Plane wide =
        resample_axis(to_plane(src), src.height(), src.width(), size.width(), true, 0);
    const Plane done =
        resample_axis(wide, size.width(), src.height(), size.height(), false, size.width());

    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    size_t k = 0;
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < size.width(); ++x, k += 4) {
            const int a = to_byte(done[k + 3]);
            // Ringing can push a colour above its alpha; keep it premultiplied.
            line[x] = qRgba(std::min(to_byte(done[k]), a), std::min(to_byte(done[k + 1]), a),
                            std::min(to_byte(done[k + 2]), a), a);
        }
    }
    return out;
}

QSize fit_within(QSize image_size, int max_size) {
    const double ratio = std::min(static_cast<double>(max_size) / image_size.width(),
                                  static_cast<double>(max_size) / image_size.height());
    return {static_cast<int>(image_size.width() * ratio),
            static_cast<int>(image_size.height() * ratio)};
}
