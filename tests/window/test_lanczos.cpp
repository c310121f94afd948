#include "window/lanczos.h"

#include <QTest>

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
        const QImage out = lanczos_resize(image, QSize(80, 1));
        int low = 255;
        int high = 0;
        for (int x = 0; x < out.width(); ++x) {
            low = std::min(low, out.pixelColor(x, 0).red());
            high = std::max(high, out.pixelColor(x, 0).red());
        }
        QVERIFY2(high >= 192 + 13 && high <= 192 + 16,
                 qPrintable(QStringLiteral("%1..%2").arg(low).arg(high)));
        QVERIFY2(low <= 64 - 13 && low >= 64 - 16,
                 qPrintable(QStringLiteral("%1..%2").arg(low).arg(high)));
        // Far from the edge the levels are kept.
        QCOMPARE(out.pixelColor(0, 0).red(), 64);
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

    void null_image_gives_null() { QVERIFY(lanczos_resize(QImage(), QSize(4, 4)).isNull()); }
};

QTEST_GUILESS_MAIN(TestLanczos)
#include "test_lanczos.moc"
