/*
 * Tests lanczos_resize and fit_within against a plain double-precision Lanczos-3 written out in
 * this file. plain_lanczos turns the image into premultiplied values, then runs plain_axis along x
 * and then along y. For each output sample, plain_axis asks plain_weights for normalised taps,
 * repeating the border pixel past the edges. The other tests check output sizes, constant fills,
 * ringing at a step, colour bleeding from transparent pixels, null input and exact bit equality
 * with the plain filter.
 */
#include "window/lanczos.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

// The filter written out plainly, one output sample at a time: the weights
// of Lanczos-3 (widened when shrinking, normalised), the border pixel
// standing in for those beyond it, rows first, then columns, in double.
std::vector<double> plain_weights(double centre, double stretch, int& first) {
    // The Lanczos-3 kernel is sinc(x)·sinc(x/3) inside |x| < 3 and zero outside, with sinc(0)
    // taken as 1 to avoid 0/0.
    const auto kernel = [](double x) {
        const auto sinc = [](double t) {
            return t == 0.0 ? 1.0 : std::sin(std::numbers::pi * t) / (std::numbers::pi * t);
        };
        return std::abs(x) < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
    };
    // Shrinking widens the support: at scale 0.5, stretch is 0.5 and the support is 6 source
    // pixels on each side. Growing keeps it at 3.
    const double support = 3.0 / stretch;
    // The taps are every integer source position within the support around the centre. `first` is
    // handed back so the caller can index the source.
    first = static_cast<int>(std::ceil(centre - support));
    const int last = static_cast<int>(std::floor(centre + support));
    std::vector<double> weights;
    double sum = 0.0;
    for (int j = first; j <= last; ++j) {
        weights.push_back(kernel((j - centre) * stretch));
        sum += weights.back();
    }
    // Normalising makes the weights sum to 1, which is why a constant image stays constant.
    for (double& w : weights)
        w /= sum;
    return weights;
}

// `src` (w x h, 4 values a pixel) resampled along one axis to `dst_len`.
std::vector<double> plain_axis(const std::vector<double>& src, int w, int h, int dst_len,
                               bool along_x) {
    const int src_len = along_x ? w : h;
    const double scale = static_cast<double>(dst_len) / src_len;
    const int out_w = along_x ? dst_len : w;
    const int out_h = along_x ? h : dst_len;
    std::vector<double> out(static_cast<size_t>(out_w) * out_h * 4);
    for (int y = 0; y < out_h; ++y)
        for (int x = 0; x < out_w; ++x) {
            const int i = along_x ? x : y;
            int first = 0;
            const std::vector<double> weights =
                plain_weights((i + 0.5) / scale - 0.5, std::min(scale, 1.0), first);
            for (int c = 0; c < 4; ++c) {
                double acc = 0.0;
                for (size_t n = 0; n < weights.size(); ++n) {
                    // Taps beyond either end read the border pixel, since the index is clamped to
                    // 0..src_len-1.
                    const int j = std::clamp(first + static_cast<int>(n), 0, src_len - 1);
                    const int sx = along_x ? j : x;
                    const int sy = along_x ? y : j;
                    acc += src[(static_cast<size_t>(sy) * w + sx) * 4 + c] * weights[n];
                }
                out[(static_cast<size_t>(y) * out_w + x) * 4 + c] = acc;
            }
        }
    return out;
}

QImage plain_lanczos(const QImage& image, QSize size) {
    // Filtering premultiplied values lets fully transparent pixels add no colour.
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<double> values;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = src.pixel(x, y);
            values.insert(values.end(), {double(qRed(p)), double(qGreen(p)), double(qBlue(p)),
                                         double(qAlpha(p))});
        }
    // Rows are resampled first, to the new width and the old height. The columns of that result
    // are then resampled to the new height.
    const std::vector<double> wide =
        plain_axis(values, src.width(), src.height(), size.width(), true);
    const std::vector<double> done =
        plain_axis(wide, size.width(), src.height(), size.height(), false);
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    // Ringing can push sums below 0 or above 255, so each sum is clamped before it is rounded.
    const auto byte = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const double* p = &done[(static_cast<size_t>(y) * size.width() + x) * 4];
            const int a = byte(p[3]);
            // Colour is capped at alpha so that the premultiplied pixel stays valid.
            out.setPixel(x, y,
                         qRgba(std::min(byte(p[0]), a), std::min(byte(p[1]), a),
                               std::min(byte(p[2]), a), a));
        }
    return out;
}

QImage noise(QSize size) {
    // The fixed seed gives the same noise on every run, so the comparison rows are reproducible.
    std::mt19937 random(7);
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random());
    return image;
}

} // namespace

class TestLanczos : public QObject {
    Q_OBJECT

  private slots:
    void fit_within_data() {
        QTest::addColumn<QSize>("image");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("small image grows") << QSize(100, 50) << QSize(150, 75);
        QTest::newRow("large image shrinks") << QSize(600, 300) << QSize(150, 75);
        QTest::newRow("tall") << QSize(50, 300) << QSize(25, 150);
        QTest::newRow("exact") << QSize(150, 150) << QSize(150, 150);
        // 7x3 scaled to 150 wide gives a height of 3·150/7 = 64.28, which becomes 64, not 64.
        QTest::newRow("truncated, not rounded") << QSize(7, 3) << QSize(150, 64);
    }
    void fit_within() {
        QFETCH(QSize, image);
        QFETCH(QSize, expected);
        QCOMPARE(::fit_within(image, 150), expected);
    }

    void size_is_exact_and_constant_stays_constant_data() {
        QTest::addColumn<QSize>("from");
        QTest::addColumn<QSize>("to");
        QTest::newRow("up") << QSize(10, 5) << QSize(150, 75);
        QTest::newRow("down") << QSize(600, 300) << QSize(150, 75);
        QTest::newRow("mixed") << QSize(40, 400) << QSize(97, 13);
        // Growing a single pixel means every tap clamps to that one pixel.
        QTest::newRow("one pixel") << QSize(1, 1) << QSize(3, 7);
    }
    void size_is_exact_and_constant_stays_constant() {
        QFETCH(QSize, from);
        QFETCH(QSize, to);
        QImage image(from, QImage::Format_ARGB32);
        image.fill(QColor(30, 120, 200, 255));
        const QImage out = lanczos_resize(image, to);
        QCOMPARE(out.size(), to);
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                QCOMPARE(out.pixelColor(x, y), QColor(30, 120, 200, 255));
    }

    // Lanczos rings at an edge where a bilinear filter would not. A 3-lobe
    // kernel interpolating a step overshoots by 11.8% of it (a 2-lobe one
    // by less than 7%), so 128 levels ring by 15.
    void step_edge_rings_within_bound() {
        QImage image(20, 1, QImage::Format_ARGB32);
        for (int x = 0; x < 20; ++x)
            image.setPixelColor(x, 0, x < 10 ? QColor(64, 64, 64) : QColor(192, 192, 192));
        // The image grows fourfold, so the step at x = 10 falls near output x = 40, with room on
        // both sides.
        const QImage out = lanczos_resize(image, QSize(80, 1));
        int low = 255;
        int high = 0;
        for (int x = 0; x < out.width(); ++x) {
            low = std::min(low, out.pixelColor(x, 0).red());
            high = std::max(high, out.pixelColor(x, 0).red());
        }
        // The overshoot is 11.8% of the 128-level step, about 15, so the peak is allowed 13 to 16
        // above 192. The trough below 64 gets the same allowance.
        QVERIFY2(high >= 192 + 13 && high <= 192 + 16,
                 qPrintable(QStringLiteral("%1..%2").arg(low).arg(high)));
        QVERIFY2(low <= 64 - 13 && low >= 64 - 16,
                 qPrintable(QStringLiteral("%1..%2").arg(low).arg(high)));
        // Far from the edge the levels are kept.
        QCOMPARE(out.pixelColor(0, 0).red(), 64);
        // Output 79 lies many source pixels from the step, beyond the kernel's reach, so it keeps
        // the exact level.
        QCOMPARE(out.pixelColor(79, 0).red(), 192);
    }

    void transparent_pixels_do_not_bleed_colour() {
        QImage image(8, 1, QImage::Format_ARGB32);
        for (int x = 0; x < 8; ++x)
            image.setPixelColor(x, 0, x < 4 ? QColor(255, 0, 0, 0) : QColor(0, 0, 255, 255));
        const QImage out = lanczos_resize(image, QSize(32, 1));
        for (int x = 0; x < 32; ++x) {
            const QColor c = out.pixelColor(x, 0);
            QVERIFY2(c.alpha() == 0 || c.red() * 4 < c.alpha(),
                     qPrintable(c.name(QColor::HexArgb)));
        }
    }

    // The fast filter computes the same sums in the same order as the plain
    // one, so every pixel is the same, to the last bit.
    void same_as_the_plain_filter_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QSize>("to");
        // The real logo is read from the source tree named by UPDATER_SOURCE_DIR. The next line's
        // assertion catches a missing file.
        const QImage logo(qEnvironmentVariable("UPDATER_SOURCE_DIR") + "/resources/logo.png");
        QTest::newRow("logo at ratio 1") << logo << QSize(150, 100);
        QTest::newRow("logo at ratio 1.25") << logo << QSize(188, 125);
        QTest::newRow("logo at ratio 1.5") << logo << QSize(225, 150);
        QTest::newRow("logo at ratio 2") << logo << QSize(300, 200);
        QTest::newRow("noise, shrunk") << noise({97, 61}) << QSize(40, 13);
        QTest::newRow("noise, grown") << noise({97, 61}) << QSize(301, 190);
        QTest::newRow("noise, mixed") << noise({97, 61}) << QSize(300, 7);
        QTest::newRow("one pixel") << noise({1, 1}) << QSize(5, 3);
    }
    void same_as_the_plain_filter() {
        QFETCH(QImage, image);
        QFETCH(QSize, to);
        QVERIFY(!image.isNull());
        const QImage fast = lanczos_resize(image, to);
        const QImage plain = plain_lanczos(image, to);
        QCOMPARE(fast.size(), to);
        int differing = 0;
        for (int y = 0; y < to.height(); ++y)
            for (int x = 0; x < to.width(); ++x)
                differing += fast.pixel(x, y) != plain.pixel(x, y) ? 1 : 0;
        QCOMPARE(differing, 0);
    }

    // A null image yields a null result, whatever size is asked for.
    void null_image_gives_null() { QVERIFY(lanczos_resize(QImage(), QSize(4, 4)).isNull()); }
};

QTEST_GUILESS_MAIN(TestLanczos)
#include "test_lanczos.moc"
