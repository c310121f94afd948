// The window at the display's scale (QT_SCALE_FACTOR, one CTest run for each
// of 1, 1.25, 1.5 and 2): the logo resampled to the screen's pixels, and the
// outlines that the program draws itself, whole device pixels wide and as
// wide on every side. On a real X screen (the xcb run) also the logo as the
// screen shows it.
#include "support/window_harness.h"
#include "window/lanczos.h"
#include "window/tiles.h"
#include "window/window.h"

#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <map>

namespace {

const ScreenArea SCREEN = whole_screen(QSize(1920, 1080)); // the whole 520x800 window fits
const QColor WHITE("white");
const QColor ACCENT("#005A9E");
const QColor TROUGH("#2b2b2b");
const QColor CONTENT_BG("#1e1e1e");

// What each scale is expected to give, in device pixels.
struct AtScale {
    QSize logo;  // the 150x100 logo
    int outline; // the 1-pixel white outline
    int border;  // a tile's 2-pixel border
};
const std::map<qreal, AtScale> EXPECTED = {
    {1.0, {{150, 100}, 1, 2}},
    {1.25, {{188, 125}, 1, 3}},
    {1.5, {{225, 150}, 2, 3}},
    {2.0, {{300, 200}, 2, 4}},
};

QString source_logo() {
    return qEnvironmentVariable("UPDATER_SOURCE_DIR") + "/resources/logo.png";
}

qreal screen_ratio() {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

void settle() {
    for (int pass = 0; pass < 5; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// The widget's rectangle in the window's device pixels, its edges rounded.
QRect device_rect_in(const QWidget* widget, const QWidget* root, qreal ratio) {
    const QRectF logical(widget->mapTo(root, QPoint(0, 0)), widget->size());
    return QRectF(logical.topLeft() * ratio, logical.size() * ratio).toRect();
}

// The colours met from `from` in steps of `step`, `count` pixels, as runs.
std::vector<std::pair<QColor, int>> runs(const QImage& image, QPoint from, QPoint step, int count) {
    std::vector<std::pair<QColor, int>> found;
    for (int i = 0; i < count; ++i, from += step) {
        const QColor c = image.pixelColor(from);
        if (!found.empty() && found.back().first == c)
            ++found.back().second;
        else
            found.emplace_back(c, 1);
    }
    return found;
}

QString describe(const std::vector<std::pair<QColor, int>>& found) {
    QStringList parts;
    for (const auto& [colour, length] : found)
        parts << QStringLiteral("%1 x%2").arg(colour.name()).arg(length);
    return parts.join(", ");
}

// The logo resampled straight to `size`, over the column's background.
QImage logo_on_background(QSize size) {
    QImage expected(size, QImage::Format_RGB32);
    expected.fill(CONTENT_BG);
    QPainter painter(&expected);
    painter.drawImage(0, 0, lanczos_resize(QImage(source_logo()), size));
    return expected;
}

} // namespace

class TestScales : public QObject {
    Q_OBJECT

    AtScale expected_{};
    qreal ratio_ = 1.0;

  private slots:
    void initTestCase() {
        ratio_ = screen_ratio();
        const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
        if (!asked.isEmpty())
            QCOMPARE(ratio_, asked.toDouble()); // the run is at the scale it names
        QVERIFY2(EXPECTED.contains(ratio_), qPrintable(QString::number(ratio_)));
        expected_ = EXPECTED.at(ratio_);
    }

    // Resampled once, from the file, to the screen's pixels; shown at its
    // logical size.
    void logo_in_device_pixels() {
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        QVERIFY(logo_label(*w));
        const QPixmap pixmap = logo_label(*w)->pixmap();
        QCOMPARE(pixmap.devicePixelRatio(), ratio_);
        QCOMPARE(pixmap.size(), expected_.logo);
        QCOMPARE(logo_label(*w)->size(), QSize(150, 100));
        QImage direct = lanczos_resize(QImage(source_logo()), expected_.logo);
        direct.setDevicePixelRatio(ratio_);
        QCOMPARE(pixmap.toImage().convertToFormat(direct.format()), direct);
    }

    void outline_even_and_whole() {
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QImage shot = w->grab().toImage();
        const int width = shot.width();
        const int height = shot.height();
        QCOMPARE(QSize(width, height), QSize(520, 800) * ratio_);
        const int depth = expected_.outline + 1;
        for (int k = 1; k < 8; ++k) { // several places along each side
            const int x = width * k / 8;
            const int y = height * k / 8;
            const std::pair<QPoint, QPoint> sides[] = {{{x, 0}, {0, 1}},
                                                       {{x, height - 1}, {0, -1}},
                                                       {{0, y}, {1, 0}},
                                                       {{width - 1, y}, {-1, 0}}};
            for (const auto& [edge, inward] : sides) {
                const auto found = runs(shot, edge, inward, depth);
                QVERIFY2(found.size() == 2 && found[0] == std::pair(WHITE, expected_.outline),
                         qPrintable(describe(found)));
            }
        }
    }

    void tile_border_even_and_whole() {
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        add_tile(*w, "Release", "The current release.");
        QWidget* tile = add_tile(*w, "Beta", "The next one.");
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        settle();
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(tile_border_colour(tile), ACCENT);
        const QImage shot = w->grab().toImage();
        const QRect r = device_rect_in(tile, w.get(), ratio_);
        const int reach = expected_.border + 3; // from outside the tile to inside it
        const std::pair<QPoint, QPoint> sides[] = {{{r.center().x(), r.top() - 2}, {0, 1}},
                                                   {{r.center().x(), r.bottom() + 2}, {0, -1}},
                                                   {{r.left() - 2, r.center().y()}, {1, 0}},
                                                   {{r.right() + 2, r.center().y()}, {-1, 0}}};
        for (const auto& [outside, inward] : sides) {
            const auto found = runs(shot, outside, inward, reach);
            QVERIFY2(found.size() == 3 && found[0].first == CONTENT_BG &&
                         found[1] == std::pair(ACCENT, expected_.border) &&
                         found[2].first == TROUGH,
                     qPrintable(describe(found)));
        }
    }

    // Only the bar's two colours, none in between, and the indicator at
    // rest over the first half of the trough.
    void resting_indicator_crisp() {
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->set_indeterminate();
        w->flush();
        const QImage shot = w->grab().toImage();
        const QRect bar = device_rect_in(progress_bar(*w), w.get(), ratio_);
        const auto along = runs(shot, {bar.left() - 2, bar.center().y()}, {1, 0}, bar.width() + 4);
        QVERIFY2(along.size() == 4 && along[0].first == CONTENT_BG && along[1].first == ACCENT &&
                     along[2].first == TROUGH && along[3].first == CONTENT_BG,
                 qPrintable(describe(along)));
        QVERIFY2(std::abs(along[1].second - 210 * ratio_) <= 1, qPrintable(describe(along)));
        const auto across = runs(shot, {bar.left() + 5, bar.top() - 2}, {0, 1}, bar.height() + 4);
        QVERIFY2(across.size() == 3 && across[1].first == ACCENT &&
                     std::abs(across[1].second - 14 * ratio_) <= 1,
                 qPrintable(describe(across)));
    }

    // What the X server shows where the logo lies: the logo resampled
    // straight to that many pixels, nothing stretched.
    void logo_on_screen() {
        if (QGuiApplication::platformName() != "xcb")
            QSKIP("needs a real screen to read back: the xcb run");
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QPointF at = QPointF(logo_label(*w)->mapToGlobal(QPoint(0, 0))) * ratio_;
        const auto shown = [&] {
            QImage region = QGuiApplication::primaryScreen()
                                ->grabWindow(0)
                                .toImage()
                                .copy(QRect(at.toPoint(), expected_.logo))
                                .convertToFormat(QImage::Format_RGB32);
            region.setDevicePixelRatio(1); // compared as the pixels they are
            return region;
        };
        // Until the X server has the frame.
        QTRY_COMPARE_WITH_TIMEOUT(shown(), logo_on_background(expected_.logo), 20'000);
    }
};

QTEST_MAIN(TestScales)
#include "test_scales.moc"
