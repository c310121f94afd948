#include "lanczos.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace {

constexpr double LOBES = 3.0;
constexpr int CHANNELS = 4; // premultiplied red, green, blue, alpha

double sinc(double x) {
    if (x == 0.0)
        return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos(double x) {
    return std::abs(x) < LOBES ? sinc(x) * sinc(x / LOBES) : 0.0;
}

// One axis's filter, worked out once: for output index i, its taps are
// index[start[i]] .. index[start[i + 1] - 1] (source indices, clamped to the
// image, so that the border pixel stands in for those beyond it) with the
// normalised weights of the same slots.
struct Filter {
    std::vector<std::size_t> start;
    std::vector<int> index;
    std::vector<double> weight;
};

Filter make_filter(int src_len, int dst_len) {
    const double scale = static_cast<double>(dst_len) / src_len;
    const double stretch = std::min(scale, 1.0); // widen the kernel when shrinking
    const double support = LOBES / stretch;
    Filter f;
    f.start.reserve(static_cast<std::size_t>(dst_len) + 1);
    for (int i = 0; i < dst_len; ++i) {
        f.start.push_back(f.weight.size());
        const double centre = (i + 0.5) / scale - 0.5;
        const int first = static_cast<int>(std::ceil(centre - support));
        const int last = static_cast<int>(std::floor(centre + support));
        double sum = 0.0;
        for (int j = first; j <= last; ++j) {
            const double w = lanczos((j - centre) * stretch);
            f.index.push_back(std::clamp(j, 0, src_len - 1));
            f.weight.push_back(w);
            sum += w;
        }
        for (std::size_t n = f.start.back(); n < f.weight.size(); ++n)
            f.weight[n] /= sum;
    }
    f.start.push_back(f.weight.size());
    return f;
}

// Pixels as rows of premultiplied channels, left unset until written.
struct Plane {
    int width = 0;
    int height = 0;
    std::unique_ptr<double[]> values;

    Plane(int w, int h)
        : width(w), height(h), values(std::make_unique_for_overwrite<double[]>(
                                   static_cast<std::size_t>(w) * h * CHANNELS)) {}

    [[nodiscard]] const double* row(int y) const {
        return values.get() + static_cast<std::size_t>(y) * width * CHANNELS;
    }
    double* row(int y) { return values.get() + static_cast<std::size_t>(y) * width * CHANNELS; }
};

Plane to_plane(const QImage& img) {
    Plane plane(img.width(), img.height());
    for (int y = 0; y < plane.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        double* out = plane.row(y);
        for (int x = 0; x < plane.width; ++x, out += CHANNELS) {
            const QRgb p = line[x];
            out[0] = qRed(p);
            out[1] = qGreen(p);
            out[2] = qBlue(p);
            out[3] = qAlpha(p);
        }
    }
    return plane;
}

// out = in * w, or out += in * w, for one pixel. All of `in` is read before
// `out` is written, which lets the compiler do the channels in pairs of
// vector lanes.
void set_weighted(double* out, const double* in, double w) {
    for (int c = 0; c < CHANNELS; ++c)
        out[c] = in[c] * w;
}

void add_weighted(double* out, const double* in, double w) {
    double scaled[CHANNELS];
    for (int c = 0; c < CHANNELS; ++c)
        scaled[c] = in[c] * w;
    for (int c = 0; c < CHANNELS; ++c)
        out[c] += scaled[c];
}

// Each row resampled to `width` pixels.
Plane resample_rows(const Plane& src, int width) {
    const Filter f = make_filter(src.width, width);
    const std::size_t* start = f.start.data();
    const int* index = f.index.data();
    const double* weight = f.weight.data();
    Plane dst(width, src.height);
    for (int y = 0; y < src.height; ++y) {
        const double* in = src.row(y);
        double* out = dst.row(y);
        for (int x = 0; x < width; ++x, out += CHANNELS) {
            double acc[CHANNELS] = {0, 0, 0, 0};
            for (std::size_t n = start[x], end = start[x + 1]; n < end; ++n) {
                const double* p = in + static_cast<std::ptrdiff_t>(index[n]) * CHANNELS;
                for (int c = 0; c < CHANNELS; ++c)
                    acc[c] += p[c] * weight[n];
            }
            std::copy(acc, acc + CHANNELS, out);
        }
    }
    return dst;
}

// The columns resampled to `height` pixels: each output row is a weighted sum
// of whole source rows, which runs along memory.
Plane resample_columns(const Plane& src, int height) {
    const Filter f = make_filter(src.height, height);
    Plane dst(src.width, height);
    for (int y = 0; y < height; ++y) {
        double* out = dst.row(y);
        // The first tap sets the row: the same sums as adding it to zeros.
        const auto [first, end] = std::pair(f.start[y], f.start[y + 1]);
        const double* in = src.row(f.index[first]);
        for (std::ptrdiff_t k = 0; k < src.width * std::ptrdiff_t{CHANNELS}; k += CHANNELS)
            set_weighted(out + k, in + k, f.weight[first]);
        for (std::size_t n = first + 1; n < end; ++n) {
            in = src.row(f.index[n]);
            for (std::ptrdiff_t k = 0; k < src.width * std::ptrdiff_t{CHANNELS}; k += CHANNELS)
                add_weighted(out + k, in + k, f.weight[n]);
        }
    }
    return dst;
}

// Rounds half away from zero, as std::lround does, at a fraction of its cost.
int to_byte(double v) {
    const double clamped = std::clamp(v, 0.0, 255.0);
    const int whole = static_cast<int>(clamped);
    return clamped - whole >= 0.5 ? whole + 1 : whole; // the difference is exact
}

} // namespace

QImage lanczos_resize(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty())
        return {};
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const Plane done = resample_columns(resample_rows(to_plane(src), size.width()), size.height());

    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const double* p = done.row(y);
        for (int x = 0; x < size.width(); ++x, p += CHANNELS) {
            const int a = to_byte(p[3]);
            // Ringing can push a colour above its alpha; keep it premultiplied.
            line[x] = qRgba(std::min(to_byte(p[0]), a), std::min(to_byte(p[1]), a),
                            std::min(to_byte(p[2]), a), a);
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
