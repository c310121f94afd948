/*
 * Tests the window's status line, progress bar and update button. Each slot opens a window through
 * shown_window, drives it with log, the progress calls, start_busy, stop_busy and flush, and
 * checks the result in the pixels. on_screen copies what the window already shows without running
 * the event loop, while rendered paints the widget afresh, so comparing the two shows whether a
 * change reached the screen without waiting for events. count_colour and colour_row turn those
 * images into exact counts or a letter row, so any blended or unexpected pixel fails the check.
 */
#include "support/window_harness.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// What the screen holds for `widget` now, without processing any events.
QImage on_screen(const UpdaterWindow& w, const QWidget* widget) {
    // The grab processes no events, so it holds only what a synchronous paint or flush has already
    // put there. The widget's rectangle is cut from it in window coordinates from mapTo.
    const QImage screen = w.screen()->grabWindow(w.winId()).toImage();
    return screen.copy(QRect(widget->mapTo(&w, QPoint(0, 0)), widget->size()));
}

QImage rendered(QWidget* widget) {
    // A fresh paint of the widget alone, used as the reference for how it should look now.
    return widget->grab().toImage();
}

int count_colour(const QImage& image, const QColor& colour) {
    // Colours must match exactly, so anti-aliased or blended pixels are counted under neither
    // colour, and a sum that falls short exposes them.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == colour;
    return n;
}

// One row through the middle of the bar, a letter per column: 'A' for the
// accent, 'T' for the trough, '?' for anything else.
QString colour_row(const QImage& bar) {
    QString row;
    for (int x = 0; x < bar.width(); ++x) {
        // Only the middle row is read, for example row 7 of a 14-pixel-high bar, clear of any edge
        // at the top or bottom.
        const QColor c = bar.pixelColor(x, bar.height() / 2);
        row += c == QColor("#005A9E") ? 'A' : c == QColor("#2b2b2b") ? 'T' : '?';
    }
    return row;
}

} // namespace

class TestStatus : public QObject {
    Q_OBJECT

  private slots:
    void log_replaces_text() {
        const auto w = shown_window();
        QVERIFY(w);
        w->log("Connect your Device");
        w->log("Ready to update");
        QCOMPARE(status_line(*w)->text(), QStringLiteral("Ready to update"));
    }

    // A long step on the UI thread right after log must not hide the text.
    void logged_text_is_on_screen_before_log_returns() {
        const auto w = shown_window();
        QVERIFY(w);
        // Captured before log, so the later inequality shows that the screen really changed.
        const QImage before = on_screen(*w, status_line(*w));
        w->log("Connect your Device and keep it plugged in");
        // Matching the fresh rendering while no event has run proves that log painted the text
        // before it returned.
        const QImage after = on_screen(*w, status_line(*w)); // no event processed since
        QVERIFY(after != before);
        QCOMPARE(after, rendered(status_line(*w)));
    }

    void long_status_wraps_at_460() {
        const auto w = shown_window();
        QVERIFY(w);
        w->log("Connect your Device");
        const int one_line = status_line(*w)->height();
        // 300 characters, far more than fit in 460 pixels, so the line has to wrap rather than
        // widen the label or the window.
        w->log(QString("word ").repeated(60));
        QVERIFY(status_line(*w)->width() <= 460);
        QVERIFY(status_line(*w)->height() >= 2 * one_line);
        QCOMPARE(w->width(), WINDOW_W);
    }

    void determinate_bar_fills_in_its_colours_data() {
        QTest::addColumn<int>("percent");
        QTest::newRow("0") << 0;
        QTest::newRow("40") << 40;
        QTest::newRow("100") << 100;
    }
    void determinate_bar_fills_in_its_colours() {
        QFETCH(int, percent);
        const auto w = shown_window();
        QVERIFY(w);
        QCOMPARE(progress_bar(*w)->size(), QSize(420, 14));
        w->set_determinate();
        w->set_progress(percent);
        // Needed before on_screen, which processes no events and would otherwise read the old bar.
        w->flush();
        const QImage bar = on_screen(*w, progress_bar(*w));
        const int filled = count_colour(bar, QColor("#005A9E"));
        const int trough = count_colour(bar, QColor("#2b2b2b"));
        // All 420 x 14 = 5880 pixels must be one of the two colours.
        QCOMPARE(filled + trough, 420 * 14);
        // The tolerance is 28 pixels, two columns of 14. At 40 percent the target is 5880 * 40 /
        // 100 = 2352, so between 2324 and 2380 pixels are filled.
        QVERIFY(std::abs(filled - 420 * 14 * percent / 100) <= 2 * 14);
    }

    // At rest the indicator stands still at the start of the trough, as long
    // as it is while it moves: not an empty trough, which reads as 0%.
    void busy_indicator_moves_and_comes_to_rest_data() {
        QTest::addColumn<bool>("ran"); // the animation ran before it came to rest
        QTest::newRow("before the animation") << false;
        QTest::newRow("after the animation") << true;
    }
    void busy_indicator_moves_and_comes_to_rest() {
        QFETCH(bool, ran);
        const auto w = shown_window();
        QVERIFY(w);
        w->set_determinate();
        w->set_progress(0); // as the download leaves it, also when it failed
        w->set_indeterminate();
        if (ran) {
            w->start_busy();
            QTest::qWait(50);
            const QImage first = rendered(progress_bar(*w));
            // Waits up to two seconds for a frame that differs from the first, which proves the
            // indicator moves.
            QTRY_VERIFY_WITH_TIMEOUT(rendered(progress_bar(*w)) != first, 2000);
            w->stop_busy();
        }
        w->flush();
        const QString rest = colour_row(on_screen(*w, progress_bar(*w)));
        // After 300 ms the row must be unchanged, so the resting indicator is not animated.
        QTest::qWait(300);
        QCOMPARE(colour_row(on_screen(*w, progress_bar(*w))), rest); // standing still

        w->start_busy();
        QTest::qWait(50);
        const QString moving = colour_row(rendered(progress_bar(*w)));
        const auto length = moving.count('A');
        QVERIFY2(length > 0 && moving.count('T') > 0, qPrintable(moving));
        // At rest the row is exactly length accent columns followed by trough to the end of 420.
        // The rest therefore starts at the left and has the same length as the moving indicator.
        QCOMPARE(rest, QString(length, 'A') + QString(420 - length, 'T'));
        QVERIFY(w->progress_indeterminate());
    }

    void busy_needs_indeterminate_mode() {
        const auto w = shown_window();
        QVERIFY(w);
        w->set_determinate();
        w->set_progress(30);
        w->start_busy();
        // start_busy in determinate mode leaves the maximum at 100 and the value at 30, so it does
        // not switch the bar.
        QCOMPARE(progress_bar(*w)->maximum(), 100);
        QCOMPARE(progress_bar(*w)->value(), 30);
    }

    void update_button_look_and_states() {
        const auto w = shown_window();
        QVERIFY(w);
        QPushButton* b = update_btn(*w);
        QVERIFY(b->isFlat());
        QCOMPARE(b->font().family(), QStringLiteral("Segoe UI"));
        QCOMPARE(b->font().pointSize(), 12);
        QVERIFY(b->font().bold());
        const QFontMetrics metrics(b->font());
        // At least 26 digit widths wide and two line spacings high, measured with the button's own
        // font.
        QVERIFY(b->width() >= 26 * metrics.horizontalAdvance('0'));
        QVERIFY(b->height() >= 2 * metrics.lineSpacing());

        QVERIFY(!b->isEnabled());
        w->show_builds({listed("A")});
        QTest::mouseClick(tiles_of(*w).first(), Qt::LeftButton);
        QVERIFY(b->isEnabled());
        w->flush();
        const QImage enabled = on_screen(*w, b);
        // More than half the button's pixels are the accent fill once it is enabled.
        QVERIFY(count_colour(enabled, QColor("#005A9E")) > enabled.width() * enabled.height() / 2);
        QVERIFY(count_colour(enabled, QColor("white")) > 20); // white text, not black
        QCOMPARE(count_colour(enabled, QColor("black")), 0);
        QTest::mouseClick(b, Qt::LeftButton); // the update now runs
        QVERIFY(w->update_running());
        // Once the update runs, the button is disabled again.
        QVERIFY(!b->isEnabled());
    }
};

QTEST_MAIN(TestStatus)
#include "test_status.moc"
