/*
 * Checks the borderless updater window against fixed expected values: its position and size on
 * many screens, its layout, texts and colours, what assistive tools are told, its Tab order,
 * title-bar dragging and logo loading. Most tests build a fresh UpdaterWindow from the source
 * tree's logo on a 1920x1080 area. They show it when layout or pixels matter, then reach its parts
 * through the harness accessors, by object name or by label text. Each data-driven test pairs a
 * _data slot that adds rows with a slot that fetches them, and the two geometry tests share one
 * row set through screens_data. Mouse input goes through QApplication::sendEvent, so its effect
 * can be checked as soon as the call returns.
 */
#include "support/window_harness.h"
#include "window/window.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// This area leaves the window its full size and places it at (700, 140), that is (1920 − 520) / 2
// and (1080 − 800) / 2, for the 520x800 window the geometry rows show.
const ScreenArea SCREEN = whole_screen(QSize(1920, 1080)); // room for the whole window

// The UPDATER_SOURCE_DIR environment variable names the source tree that holds the logo.
QString source_logo() {
    return qEnvironmentVariable("UPDATER_SOURCE_DIR") + "/resources/logo.png";
}

// The widget's rectangle in the desktop's coordinates.
QRect global_rect(const QWidget* widget) {
    // The widget's top-left corner mapped to the desktop, combined with its size, gives its
    // rectangle on screen whatever parent it has.
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

// The widget's rectangle in `root` coordinates.
QRect rect_in(const QWidget* widget, const QWidget* root) {
    // Qt's mapTo needs `root` to be an ancestor of `widget`; each call here passes the main frame
    // or the window itself.
    return {widget->mapTo(root, QPoint(0, 0)), widget->size()};
}

// The first child label whose whole text matches wins, and null means none matched.
QLabel* label_with_text(const UpdaterWindow& w, const QString& text) {
    for (auto* label : w.findChildren<QLabel*>())
        if (label->text() == text)
            return label;
    return nullptr;
}

void send_mouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons) {
    const QPointF global = target->mapToGlobal(QPointF(local));
    // A move reports no button of its own, while press and release report the left one; `buttons`
    // is the state after the event, so a release passes Qt::NoButton.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(local), global, button, buttons, Qt::NoModifier);
    // sendEvent delivers the event synchronously, so the window has already reacted when this
    // returns.
    QApplication::sendEvent(target, &event);
}

// Where Tab goes from `widget`, whether or not the widgets are enabled.
QWidget* next_tab_stop(QWidget* widget) {
    // The loop walks the focus chain once round, and getting back to `widget` means no other
    // widget takes Tab, which gives null. Only the Tab bit of the focus policy is tested, so the
    // update button, disabled at first, still counts.
    for (QWidget* next = widget->nextInFocusChain(); next != widget;
         next = next->nextInFocusChain())
        if (next->focusPolicy() & Qt::TabFocus)
            return next;
    return nullptr;
}

// Shown on `screen`, with a tile area holding more than the column can show.
std::unique_ptr<UpdaterWindow> shown_with_many_tiles(const ScreenArea& screen) {
    auto w = std::make_unique<UpdaterWindow>(source_logo(), screen);
    std::vector<FirmwareBuild> builds;
    // Forty builds make the tile area scroll, so when the screen is shorter it is the one part
    // that can give up height.
    for (int i = 0; i < 40; ++i)
        builds.push_back(listed(QString("Build %1").arg(i), "a build"));
    w->show_builds(builds);
    w->show();
    // A window that is never exposed yields null, which the caller turns into a failed QVERIFY.
    if (!QTest::qWaitForWindowExposed(w.get()))
        return nullptr;
    return w;
}

// The .png suffix makes save write a PNG; the image is returned so that a caller can save the same
// pixels again in another format.
QImage write_png(const QTemporaryDir& dir, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.save(dir.filePath("logo.png"));
    return image;
}

} // namespace

class TestWindow : public QObject {
    Q_OBJECT

  private slots:
    // Each row follows (screen − window) / 2 on each axis with C++ integer division, which
    // truncates toward zero: 1366x768 gives (846 / 2, −32 / 2) = (423, −16), and 519x799 gives (−1
    // / 2, −1 / 2) = (0, 0), the same as 521x801.
    void centred_position_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("laptop: the formula alone is not clamped")
            << QSize(1366, 768) << QPoint(423, -16);
        QTest::newRow("full hd") << QSize(1920, 1080) << QPoint(700, 140);
        QTest::newRow("odd sizes truncate down") << QSize(521, 801) << QPoint(0, 0);
        QTest::newRow("negative truncates toward zero") << QSize(519, 799) << QPoint(0, 0);
        QTest::newRow("tiny screen") << QSize(320, 240) << QPoint(-100, -280);
    }
    void centred_position() {
        QFETCH(QSize, screen);
        QFETCH(QPoint, expected);
        // The leading :: calls the free function of that name, not this slot.
        QCOMPARE(::centred_position(screen), expected);
    }

    void borderless_fixed_and_centred() {
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w->size(), QSize(WINDOW_W, WINDOW_H));
        // Equal minimum and maximum sizes keep the window from being resized.
        QCOMPARE(w->minimumSize(), w->maximumSize());
        QCOMPARE(w->pos(), QPoint(700, 140));
    }

    // Screens as the desktop reports them, and where the window lies on each.
    static void screens_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // The expected rectangles are centred on the whole screen, then cut to the free height and
        // moved inside the free area. With a 1600x900 screen and 840 free rows, y = (900 − 800) /
        // 2 = 50 would end at 850, so the window moves up to 840 − 800 = 40; at 1366x768 with 728
        // free rows it is 728 high at y 0.
        const QRect hd(0, 0, 1920, 1080);
        QTest::newRow("1920x1080: all of it, centred") << hd << hd << QRect(700, 140, 520, 800);
        QTest::newRow("1366x768: as high as the screen")
            << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 768) << QRect(423, 0, 520, 768);
        QTest::newRow("1280x720 (1920x1080 at 150 %)")
            << QRect(0, 0, 1280, 720) << QRect(0, 0, 1280, 720) << QRect(380, 0, 520, 720);
        QTest::newRow("1920x1080 at 200 %: 960x540")
            << QRect(0, 0, 960, 540) << QRect(0, 0, 960, 540) << QRect(220, 0, 520, 540);
        QTest::newRow("1024x600 netbook")
            << QRect(0, 0, 1024, 600) << QRect(0, 0, 1024, 600) << QRect(252, 0, 520, 600);
        QTest::newRow("1280x800: just fits")
            << QRect(0, 0, 1280, 800) << QRect(0, 0, 1280, 800) << QRect(380, 0, 520, 800);
        QTest::newRow("1920x1080, taskbar clear of the window")
            << hd << QRect(0, 0, 1920, 1040) << QRect(700, 140, 520, 800);
        QTest::newRow("1920x1080, dock and top bar: still centred on the screen")
            << hd << QRect(70, 27, 1850, 1053) << QRect(700, 140, 520, 800);
        QTest::newRow("1600x900, taskbar under the centre: moved up above it")
            << QRect(0, 0, 1600, 900) << QRect(0, 0, 1600, 840) << QRect(540, 40, 520, 800);
        QTest::newRow("1366x768, taskbar: as high as the rest")
            << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 728) << QRect(423, 0, 520, 728);
        QTest::newRow("1366x768, top panel: below it")
            << QRect(0, 0, 1366, 768) << QRect(0, 27, 1366, 741) << QRect(423, 27, 520, 741);
        QTest::newRow("right of another screen")
            << QRect(1920, 0, 1366, 768) << QRect(1920, 0, 1366, 768) << QRect(2343, 0, 520, 768);
        // x = −1280 + (1280 − 520) / 2 = −900 and y = 200 + (1024 − 800) / 2 = 312; the window
        // ends at 1112, above the free area's bottom of 200 + 984 = 1184.
        QTest::newRow("left of and below the origin")
            << QRect(-1280, 200, 1280, 1024) << QRect(-1280, 200, 1280, 984)
            << QRect(-900, 312, 520, 800);
    }

    // Each test's _data slot must add its own rows, so both geometry tests call the shared
    // screens_data.
    void window_geometry_data() { screens_data(); }
    void window_geometry() {
        QFETCH(QRect, screen);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        // geometry is the whole screen and available is the part the taskbars and panels leave
        // free.
        QCOMPARE(::window_geometry({.geometry = screen, .available = available}), expected);
    }

    // The window as laid out at its height, with more tiles than fit: what
    // the user needs to drag, close and update, and the footer, lie on the
    // free part of the screen, and only the tile area is shorter.
    void reachable_on_every_screen_data() { screens_data(); }
    void reachable_on_every_screen() {
        QFETCH(QRect, screen);
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        // The window on the full 1920x1080 area is the reference that the shortened one is
        // measured against.
        const auto full = shown_with_many_tiles(SCREEN);
        const auto w = shown_with_many_tiles({.geometry = screen, .available = available});
        QVERIFY(full && w);
        QCOMPARE(w->geometry(), expected);

        const QWidget* bar = title_bar(*w);
        const QWidget* close = w->findChild<QWidget*>("close_btn");
        const QWidget* button = update_btn(*w);
        const QWidget* footer = label_with_text(*w, "Do not disconnect device during update");
        for (const QWidget* needed : {bar, close, button, footer}) {
            // The object name is the failure message, naming the part that left the free area.
            QVERIFY2(available.contains(global_rect(needed)), qPrintable(needed->objectName()));
            QVERIFY(needed->isVisible());
        }
        // Only the tile area gives up the lost height: on the 1024x600 row it is 800 − 600 = 200
        // pixels shorter than in the full window, while the update button keeps its size and its
        // distance from the window's bottom.
        QCOMPARE(tile_scroll(*w)->height(),
                 tile_scroll(*full)->height() - (WINDOW_H - expected.height()));
        QCOMPARE(button->size(), update_btn(*full)->size());
        QCOMPARE(expected.bottom() - global_rect(button).bottom(),
                 full->geometry().bottom() - global_rect(update_btn(*full)).bottom());
        // bottom() is the last row inside a rectangle, so + 1 is the first row after it; the
        // footer ends 12 empty pixels and a one-pixel border above the window's edge.
        QCOMPARE(global_rect(footer).bottom() + 1 + 12 + 1, expected.bottom() + 1);
    }

    void texts_and_fonts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("bold");
        QTest::newRow("title") << "Korvane Firmware Updater" << 10 << true;
        QTest::newRow("heading") << "Firmware Updater" << 16 << true;
        QTest::newRow("sub-heading") << "Select Firmware" << 11 << true;
        QTest::newRow("footer") << "Do not disconnect device during update" << 10 << false;
    }
    void texts_and_fonts() {
        QFETCH(QString, text);
        QFETCH(int, points);
        QFETCH(bool, bold);
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        const QLabel* label = label_with_text(*w, text);
        QVERIFY(label);
        // Each row's label must use this family at the row's size and weight, drawn in white.
        QCOMPARE(label->font().family(), QStringLiteral("Segoe UI"));
        QCOMPARE(label->font().pointSize(), points);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor("white"));
    }

    void initial_state() {
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        // A new window has no builds and no choice, an empty bar out of 100, and a disabled update
        // button.
        QCOMPARE(status_line(*w)->text(), QStringLiteral("Select firmware option"));
        QVERIFY(!update_btn(*w)->isEnabled());
        QCOMPARE(update_btn(*w)->text(), QStringLiteral("Update Firmware"));
        QCOMPARE(progress_bar(*w)->value(), 0);
        QCOMPARE(progress_bar(*w)->maximum(), 100);
        QVERIFY(chosen(*w).isEmpty());
        QVERIFY(tiles_of(*w).isEmpty());
    }

    // The column's order and the empty pixels between its elements.
    void column_layout() {
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        // Positions are only settled once the shown window is exposed.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QWidget* frame = main_frame(*w);
        const QRect logo = rect_in(logo_label(*w), frame);
        const QRect heading = rect_in(label_with_text(*w, "Firmware Updater"), frame);
        const QRect sub = rect_in(label_with_text(*w, "Select Firmware"), frame);
        const QRect tiles = rect_in(tile_scroll(*w), frame);
        const QRect bar = rect_in(progress_bar(*w), frame);
        const QRect status = rect_in(status_line(*w), frame);
        const QRect button = rect_in(update_btn(*w), frame);

        // The gaps in pixels are 10 under the logo, 20 under the heading, 10 under the
        // sub-heading, 30 under the tiles, and 40 (30 + 10) above and below the status line; + 1
        // moves from one element's last row to the first row after it.
        QCOMPARE(logo.top(), 20);
        QCOMPARE(heading.top(), logo.bottom() + 1 + 10);
        QCOMPARE(sub.top(), heading.bottom() + 1 + 20);
        QCOMPARE(tiles.top(), sub.bottom() + 1 + 10);
        QCOMPARE(bar.top(), tiles.bottom() + 1 + 30);
        QCOMPARE(status.top(), bar.bottom() + 1 + 30 + 10);
        QCOMPARE(button.top(), status.bottom() + 1 + 10 + 30);
        QCOMPARE(tiles.width(), frame->width()); // the tile area fills the width
        for (const QRect& centred : {logo, heading, sub, bar, status, button})
            QVERIFY(std::abs(centred.center().x() - frame->width() / 2) <= 1);

        const QRect title = rect_in(title_bar(*w), w.get());
        // A one-pixel border runs round the window: the 36-pixel title bar starts at (1, 1), and
        // the main frame starts right under it at y 37.
        QCOMPARE(title, QRect(1, 1, WINDOW_W - 2, 36));
        QCOMPARE(rect_in(main_frame(*w), w.get()).top(), 37);
        const QLabel* footer = label_with_text(*w, "Do not disconnect device during update");
        // The footer lies 12 pixels below the main frame and 12 pixels above the bottom border's
        // row, WINDOW_H − 1.
        QCOMPARE(rect_in(footer, w.get()).bottom() + 1 + 12, WINDOW_H - 1);
        QCOMPARE(rect_in(footer, w.get()).top(),
                 rect_in(main_frame(*w), w.get()).bottom() + 1 + 12);
    }

    // What the window shows, read back from its pixels.
    void colours_on_screen() {
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // grab paints the window into a pixmap, so the pixels read are the ones the widgets draw.
        const QImage shot = w->grab().toImage();
        // Both corners fall on the one-pixel white border.
        QCOMPARE(shot.pixelColor(0, 0), QColor("white"));
        QCOMPARE(shot.pixelColor(WINDOW_W - 1, WINDOW_H - 1), QColor("white"));
        QCOMPARE(shot.pixelColor(3, 3), QColor("#111111"));   // title bar
        QCOMPARE(shot.pixelColor(3, 100), QColor("#1e1e1e")); // content
        const QPoint bar = progress_bar(*w)->mapTo(w.get(), QPoint(5, 7));
        // At value 0, a point a few pixels inside the bar shows only the trough.
        QCOMPARE(shot.pixelColor(bar), QColor("#2b2b2b")); // empty trough
        const QPoint button = update_btn(*w)->mapTo(w.get(), QPoint(3, 3));
        QCOMPARE(shot.pixelColor(button), QColor("#005A9E"));
    }

    void close_button_closes_and_ends_event_loop() {
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* close = w->findChild<QPushButton*>("close_btn");
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("✕"));
        // The click is queued, so it runs once exec has started the loop. The 5-second timer exits
        // with 1, so a close that fails to end the loop fails the comparison instead of hanging
        // the test.
        QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); }); // the loop did not end
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!w->isVisible());
    }

    // What assistive tools are told each element is.
    void roles_and_names_data() {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QAccessible::Role>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("window") << "root" << QAccessible::Window << "Korvane Firmware Updater";
        QTest::newRow("close button") << "close_btn" << QAccessible::Button << "Close";
        QTest::newRow("update button") << "update_btn" << QAccessible::Button << "Update Firmware";
        QTest::newRow("progress bar")
            << "progress" << QAccessible::ProgressBar << "Update progress";
        QTest::newRow("status line")
            << "status_line" << QAccessible::StatusBar << "Select firmware option";
    }
    void roles_and_names() {
        QFETCH(QString, element);
        QFETCH(QAccessible::Role, role);
        QFETCH(QString, name);
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        // The row "root" stands for the window itself; every other row names a child by its object
        // name.
        auto* widget = element == "root" ? w.get() : w->findChild<QWidget*>(element);
        QVERIFY(widget);
        // queryAccessibleInterface gives null for an object without an interface, which fails here
        // instead of crashing below.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(face);
        QCOMPARE(face->role(), role);
        QCOMPARE(face->text(QAccessible::Name), name);
    }

    // A new text is the status line's new name; the close button keeps its sign.
    void names_follow_the_window() {
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        // The accessible name follows setText with no further call, while the close button's
        // visible ✕ sign stays as it was.
        status_line(*w)->setText(QStringLiteral("Ready to update"));
        QCOMPARE(QAccessible::queryAccessibleInterface(status_line(*w))->text(QAccessible::Name),
                 QStringLiteral("Ready to update"));
        QCOMPARE(close_btn(*w)->text(), QStringLiteral("✕"));
    }

    // Tab stops: the two buttons; the tile area is none of its own.
    void tab_stops() {
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        QVERIFY(close_btn(*w)->focusPolicy() & Qt::TabFocus);
        QVERIFY(update_btn(*w)->focusPolicy() & Qt::TabFocus);
        QCOMPARE(tile_scroll(*w)->focusPolicy(), Qt::NoFocus);
        // Each button's next stop is the other one, so Tab cycles between just these two.
        QCOMPARE(next_tab_stop(update_btn(*w)), close_btn(*w));
        QCOMPARE(next_tab_stop(close_btn(*w)), update_btn(*w));
    }

    void drag_data() {
        QTest::addColumn<QString>("start_on");
        QTest::addColumn<bool>("moves");
        QTest::newRow("empty part of the title bar") << "title_bar" << true;
        QTest::newRow("title text") << "title_text" << false;
        QTest::newRow("close button") << "close_btn" << false;
    }
    void drag() {
        QFETCH(QString, start_on);
        QFETCH(bool, moves);
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QWidget* bar = title_bar(*w);
        // The other rows look up the title bar's child with that object name.
        auto* target = start_on == "title_bar" ? bar : bar->findChild<QWidget*>(start_on);
        QVERIFY(target);
        const QPoint start = w->pos();
        // Where the press lands on the target, and the same point in the bar.
        const QPoint press = start_on == "title_bar" ? QPoint(250, 18) : QPoint(3, 3);
        // The motion and the release are sent to the bar whichever widget took the press, so they
        // use the same point in the bar's coordinates.
        const QPoint in_bar = target->mapTo(bar, press);

        send_mouse(target, QEvent::MouseButtonPress, press, Qt::LeftButton);
        // The pointer moves 40 pixels right and 25 pixels down on screen from where it was
        // pressed.
        const QPointF global = bar->mapToGlobal(QPointF(in_bar)) + QPointF(40, 25);
        QMouseEvent motion(QEvent::MouseMove, bar->mapFromGlobal(global), global, Qt::NoButton,
                           Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &motion);
        send_mouse(bar, QEvent::MouseButtonRelease, in_bar + QPoint(40, 25), Qt::NoButton);

        if (moves) // corner = pointer's screen position - stored offset in the bar
            QCOMPARE(w->pos(), (global - QPointF(in_bar)).toPoint());
        else
            QCOMPARE(w->pos(), start);
    }

    void motion_without_button_does_not_move() {
        const auto w = std::make_unique<UpdaterWindow>(source_logo(), SCREEN);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QPoint start = w->pos();
        send_mouse(title_bar(*w), QEvent::MouseButtonPress, QPoint(250, 18), Qt::LeftButton);
        send_mouse(title_bar(*w), QEvent::MouseButtonRelease, QPoint(250, 18), Qt::NoButton);
        // The move comes after the release, with no button held, so it must not count as a drag.
        send_mouse(title_bar(*w), QEvent::MouseMove, QPoint(300, 30), Qt::NoButton);
        QCOMPARE(w->pos(), start);
    }

    void logo_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("shown");
        // Both test images are 2:1, and each is shown at 150x75, so a smaller logo is scaled up
        // and a larger one is scaled down to the same size.
        QTest::newRow("100x50 grows") << "100x50" << QSize(150, 75);
        QTest::newRow("600x300 shrinks") << "600x300" << QSize(150, 75);
        QTest::newRow("missing") << "missing" << QSize();
        QTest::newRow("undecodable") << "garbage" << QSize();
        QTest::newRow("empty file") << "empty" << QSize();
        // Only a PNG is read: guessing the format would load every image plugin.
        QTest::newRow("a BMP named logo.png") << "bmp" << QSize();
    }
    void logo() {
        QFETCH(QString, kind);
        QFETCH(QSize, shown);
        QTemporaryDir dir;
        // Each row writes its own logo.png into a fresh temporary directory: a PNG of a given
        // size, that PNG saved again as a BMP under the same name, a file with or without content,
        // or no file at all.
        if (kind == "100x50")
            write_png(dir, {100, 50});
        else if (kind == "600x300")
            write_png(dir, {600, 300});
        else if (kind == "bmp")
            QVERIFY(write_png(dir, {100, 50}).save(dir.filePath("logo.png"), "BMP"));
        else if (kind != "missing") {
            QFile file(dir.filePath("logo.png"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The garbage file begins with the eight-byte PNG signature followed by plain text,
            // and the empty row creates the file and writes nothing to it.
            if (kind == "garbage")
                file.write("\x89PNG\r\n\x1a\nthis is not an image");
        }
        const auto w = std::make_unique<UpdaterWindow>(dir.filePath("logo.png"), SCREEN);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QLabel* heading = label_with_text(*w, "Firmware Updater");
        if (shown.isValid()) {
            QVERIFY(logo_label(*w));
            QCOMPARE(logo_label(*w)->pixmap().size(), shown);
            // (75, 37) lies near the middle of the 150x75 pixmap, so a red pixel there shows that
            // the file's own pixels were drawn.
            QCOMPARE(logo_label(*w)->pixmap().toImage().pixelColor(75, 37), QColor(Qt::red));
        } else {
            QVERIFY(!logo_label(*w));
            QVERIFY(main_frame(*w)->findChildren<QLabel*>("logo").isEmpty());
            // Without a logo, no label named logo is left in the frame, and the heading moves up
            // to the frame's top.
            QCOMPARE(rect_in(heading, main_frame(*w)).top(), 0);
        }
    }
};

// QTEST_MAIN creates the QApplication that the widgets and the event-loop test need.
QTEST_MAIN(TestWindow)
#include "test_window.moc"
