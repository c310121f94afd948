#include "lanczos.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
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

using Row = std::vector<double>; // premultiplied channels, pixel after pixel

// One source line as doubles.
void to_row(const QImage& img, int y, Row& out) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (std::size_t x = 0; x < out.size() / CHANNELS; ++x) {
        const QRgb p = line[x];
        out[x * CHANNELS + 0] = qRed(p);
        out[x * CHANNELS + 1] = qGreen(p);
        out[x * CHANNELS + 2] = qBlue(p);
        out[x * CHANNELS + 3] = qAlpha(p);
    }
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

// One row resampled across: `in` to out.size() / CHANNELS pixels.
void resample_row(const Row& in, const Filter& f, Row& out) {
    const std::size_t* start = f.start.data();
    const int* index = f.index.data();
    const double* weight = f.weight.data();
    double* o = out.data();
    for (std::size_t x = 0; x < out.size() / CHANNELS; ++x, o += CHANNELS) {
        double acc[CHANNELS] = {0, 0, 0, 0};
        for (std::size_t n = start[x], end = start[x + 1]; n < end; ++n) {
            const double* p = in.data() + static_cast<std::ptrdiff_t>(index[n]) * CHANNELS;
            for (int c = 0; c < CHANNELS; ++c)
                acc[c] += p[c] * weight[n];
        }
        std::copy(acc, acc + CHANNELS, o);
    }
}

// The source's rows resampled across, each made when an output row first
// needs it and kept while later output rows may: the rows that one output
// row draws on follow each other, and move down with it, so a ring as long
// as the widest such run holds them, and the image is never kept whole.
class AcrossRows {
  public:
    AcrossRows(const QImage& src, const Filter& across, const Filter& down, int width)
        : src_(src), across_(across), line_(static_cast<std::size_t>(src.width()) * CHANNELS) {
        std::size_t span = 1;
        for (std::size_t y = 0; y + 1 < down.start.size(); ++y)
            span = std::max<std::size_t>(span, down.index[down.start[y + 1] - 1] -
                                                   down.index[down.start[y]] + 1);
        ring_.assign(span, Row(static_cast<std::size_t>(width) * CHANNELS));
        held_.assign(span, -1);
    }

    const double* row(int y) {
        const std::size_t slot = static_cast<std::size_t>(y) % ring_.size();
        if (held_[slot] != y) {
            to_row(src_, y, line_);
            resample_row(line_, across_, ring_[slot]);
            held_[slot] = y;
        }
        return ring_[slot].data();
    }

  private:
    const QImage& src_;
    const Filter& across_;
    Row line_;
    std::vector<Row> ring_;
    std::vector<int> held_; // the source row in each slot, -1 for none
};

// One output row: the rows it draws on, weighted, summed down the columns.
void resample_down(AcrossRows& rows, const Filter& down, int y, Row& out) {
    const auto width = static_cast<std::ptrdiff_t>(out.size());
    double* o = out.data();
    // The first tap sets the row: the same sums as adding it to zeros.
    const auto [first, end] = std::pair(down.start[y], down.start[y + 1]);
    const double* in = rows.row(down.index[first]);
    for (std::ptrdiff_t k = 0; k < width; k += CHANNELS)
        set_weighted(o + k, in + k, down.weight[first]);
    for (std::size_t n = first + 1; n < end; ++n) {
        in = rows.row(down.index[n]);
        for (std::ptrdiff_t k = 0; k < width; k += CHANNELS)
            add_weighted(o + k, in + k, down.weight[n]);
    }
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
    const Filter across = make_filter(src.width(), size.width());
    const Filter down = make_filter(src.height(), size.height());
    AcrossRows rows(src, across, down, size.width());
    Row done(static_cast<std::size_t>(size.width()) * CHANNELS);

    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        resample_down(rows, down, y, done);
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const double* p = done.data();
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
