// The started program used from the keyboard alone: where the focus starts,
// the Tab order, Return and Space, the focus rings, and where the focus is
// after the outcome box. Run on the offscreen platform, where a window is
// activated as soon as it shows, and on a virtual X screen without a window
// manager, where it is activated only when asked.
#include "support/https_fixture.h"
#include "support/window_harness.h"
#include "transfer/http_client.h"
#include "updater/startup.h"
#include "window/tiles.h"

#include <QAccessible>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <cmath>

namespace {

const std::string CATALOGUE_PATH = "/brelixfirmware/version.json";
constexpr int STARTS = 5;

nlohmann::ordered_json catalogue(const HttpsFixture& server, int builds) {
    nlohmann::ordered_json firmwares = nlohmann::ordered_json::object();
    for (int i = 0; i < builds; ++i)
        firmwares["Build " + std::to_string(i)] = {{"description", "build " + std::to_string(i)},
                                                   {"url", server.url("/firmware.hex")}};
    return {{"firmwares", firmwares}};
}

bool activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// Types `key` into the window as the user does, through the window system's
// path to the focused widget, and returns where the focus is then.
QWidget* type(const UpdaterWindow& w, Qt::Key key,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(w.windowHandle(), key, modifiers);
    return QApplication::focusWidget();
}

// The focused element as a screen reader names it.
QString name_of(QWidget* widget) {
    QAccessibleInterface* face = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return face ? face->text(QAccessible::Name) : QStringLiteral("nothing");
}

// Relative luminance and contrast ratio as WCAG defines them.
double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How a focus ring shows: the pixels that the focus changes, the weakest
// contrast between such a pixel focused and unfocused, and how thick the
// change is where the middle row and column cross each edge.
struct Ring {
    int changed = 0;
    double weakest = 0;
    int left = 0, right = 0, top = 0, bottom = 0;
};

Ring ring(const QImage& unfocused, const QImage& focused) {
    Ring r;
    r.weakest = 21;
    const int w = focused.width();
    const int h = focused.height();
    const auto differs = [&](int x, int y) {
        return unfocused.pixelColor(x, y) != focused.pixelColor(x, y);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (differs(x, y)) {
                ++r.changed;
                r.weakest = std::min(
                    r.weakest, contrast(unfocused.pixelColor(x, y), focused.pixelColor(x, y)));
            }
    for (int x = 0; x < w / 2; ++x) {
        r.left += differs(x, h / 2);
        r.right += differs(w - 1 - x, h / 2);
    }
    for (int y = 0; y < h / 2; ++y) {
        r.top += differs(w / 2, y);
        r.bottom += differs(w / 2, h - 1 - y);
    }
    return r;
}

// Whether the tile shows the focus ring: white where the ring runs, inside
// the border and the padding's edge.
bool shows_ring(QWidget* tile) {
    const QImage image = tile->grab().toImage();
    return image.pixelColor(5, image.height() / 2) == QColor(Qt::white);
}

// The real X pointer and keyboard, driven through the X server as a user
// drives them.
bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Presses the outcome box's OK with Return, as a keyboard user does, and
// notes each box and where the window's own focus was meanwhile.
class BoxByKeyboard : public QObject {
  public:
    explicit BoxByKeyboard(const UpdaterWindow& w) : w_(w) {
        connect(&timer_, &QTimer::timeout, this, &BoxByKeyboard::look);
        timer_.start(BOX_LOOK);
    }
    QStringList titles;
    QList<QWidget*> window_focus; // the window's focus while each box was up

  private:
    void look() {
        QMessageBox* box = BoxClicker::shown();
        if (!box || !box->isActiveWindow())
            return;
        titles << box->windowTitle();
        window_focus << w_.focusWidget();
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
    }

    const UpdaterWindow& w_;
    QTimer timer_;
};

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT

    CurlGlobal curl_;
    std::unique_ptr<HttpsFixture> server_;

    // `routes` beside the catalogue's.
    std::unique_ptr<Program> started(int builds = 3,
                                     nlohmann::json routes = nlohmann::json::object()) {
        routes[CATALOGUE_PATH] = {{"body", catalogue(*server_, builds).dump()}};
        server_->set_routes(routes);
        return start_program({.version_url = server_->url(CATALOGUE_PATH),
                              .ca_bundle = server_->ca_path(),
                              .ports = {.list = [] { return std::vector<PortInfo>{}; },
                                        .touch = [](const QString&) {}},
                              .base_dir = QCoreApplication::applicationDirPath(),
                              .screen = whole_screen(QSize(1366, 768))});
    }

  private slots:
    void initTestCase() { server_ = std::make_unique<HttpsFixture>(); }
    void cleanupTestCase() { server_.reset(); }

    // Whenever the window is activated, before or after the tiles come.
    void focus_starts_on_the_first_tile() {
        for (int start = 0; start < STARTS; ++start) {
            const auto program = started();
            UpdaterWindow& w = *program->window;
            QVERIFY(activate(&w));
            const auto tiles = tiles_of(w);
            QCOMPARE(tiles.size(), 3);
            QCOMPARE(QApplication::focusWidget(), tiles[0]);
        }
    }

    void focus_starts_on_the_first_tile_whenever_activated_data() {
        QTest::addColumn<bool>("active"); // while the tiles are made
        QTest::newRow("active while the tiles are made") << true;
        QTest::newRow("activated after the tiles are made") << false;
    }
    void focus_starts_on_the_first_tile_whenever_activated() {
        QFETCH(bool, active);
        const auto w = shown_window();
        QVERIFY(w);
        QVERIFY(activate(w.get())); // the focus goes somewhere first
        QWidget other;
        other.setWindowTitle(QStringLiteral("other"));
        other.show();
        if (!active)
            QVERIFY(activate(&other));
        w->show_builds({listed("Build 0", "x"), listed("Build 1", "x"), listed("Build 2", "x")});
        const QList<QWidget*> tiles = tiles_of(*w);
        if (!active) {
            QVERIFY(!w->isActiveWindow());
            QVERIFY(activate(w.get()));
        }
        QCOMPARE(QApplication::focusWidget(), tiles[0]);
    }

    void tab_order_data() {
        QTest::addColumn<bool>("chosen"); // a tile chosen first: the update button is enabled
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("stops"); // from the first tile, after each Tab
        QTest::newRow("Tab") << true << Qt::KeyboardModifiers()
                             << QStringList{"Build 1", "Build 2", "Update Firmware", "Close",
                                            "Build 0"};
        QTest::newRow("Shift+Tab")
            << true << Qt::KeyboardModifiers(Qt::ShiftModifier)
            << QStringList{"Close", "Update Firmware", "Build 2", "Build 1", "Build 0"};
        QTest::newRow("Tab, nothing chosen yet")
            << false << Qt::KeyboardModifiers()
            << QStringList{"Build 1", "Build 2", "Close", "Build 0"};
    }
    void tab_order() {
        QFETCH(bool, chosen);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, stops);
        const auto program = started();
        UpdaterWindow& w = *program->window;
        QVERIFY(activate(&w));
        if (chosen)
            type(w, Qt::Key_Space);
        QCOMPARE(::chosen(w).isEmpty(), !chosen);
        QStringList reached;
        for (qsizetype i = 0; i < stops.size(); ++i)
            reached << name_of(type(w, Qt::Key_Tab, modifiers));
        QCOMPARE(reached, stops);
    }

    void return_and_space_press_data() {
        QTest::addColumn<int>("tabs"); // from the first tile, once a tile is chosen
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("tile, Space") << 1 << Qt::Key_Space;
        QTest::newRow("tile, Return") << 1 << Qt::Key_Return;
        QTest::newRow("tile, Enter") << 1 << Qt::Key_Enter;
        QTest::newRow("update button, Space") << 3 << Qt::Key_Space;
        QTest::newRow("update button, Return") << 3 << Qt::Key_Return;
        QTest::newRow("close button, Space") << 4 << Qt::Key_Space;
        QTest::newRow("close button, Return") << 4 << Qt::Key_Return;
    }
    void return_and_space_press() {
        QFETCH(int, tabs);
        QFETCH(Qt::Key, key);
        const auto program = started();
        UpdaterWindow& w = *program->window;
        int updates = 0;
        // Counted instead of run.
        QObject::disconnect(&w, &UpdaterWindow::updateRequested, nullptr, nullptr);
        QObject::connect(&w, &UpdaterWindow::updateRequested, &w, [&updates] { ++updates; });
        QVERIFY(activate(&w));
        type(w, Qt::Key_Space); // "Build 0"
        for (int i = 0; i < tabs; ++i)
            type(w, Qt::Key_Tab);
        QWidget* target = QApplication::focusWidget();
        type(w, key);
        if (target == update_btn(w)) {
            QCOMPARE(updates, 1);
        } else if (target == close_btn(w)) {
            QVERIFY(!w.isVisible());
        } else {
            QCOMPARE(target, tiles_of(w)[1]);
            QCOMPARE(chosen(w), QStringLiteral("Build 1"));
            QCOMPARE(tile_border_colour(target), QColor("#005A9E"));
            QCOMPARE(updates, 0);
        }
    }

    // A ring at least 2 pixels thick all round, in at least 3:1 contrast
    // with what it covers; nothing else changes.
    void focus_rings_are_plain_data() {
        QTest::addColumn<QString>("element");
        QTest::newRow("tile") << "tile";
        QTest::newRow("chosen tile") << "chosen tile";
        QTest::newRow("update button") << "update_btn";
        QTest::newRow("close button") << "close_btn";
    }
    void focus_rings_are_plain() {
        QFETCH(QString, element);
        const auto program = started();
        UpdaterWindow& w = *program->window;
        QVERIFY(activate(&w));
        const auto tiles = tiles_of(w);
        QTest::mouseClick(tiles[2], Qt::LeftButton); // the update button is enabled
        QWidget* target = element == "tile"          ? tiles[1]
                          : element == "chosen tile" ? tiles[2]
                                                     : w.findChild<QWidget*>(element);
        QVERIFY(target);
        type(w, Qt::Key_Tab); // the keyboard in use: rings show where it moves the focus
        tiles[0]->setFocus(Qt::TabFocusReason);
        const QImage unfocused = target->grab().toImage();
        target->setFocus(Qt::TabFocusReason);
        QVERIFY(target->hasFocus());
        const QImage focused = target->grab().toImage();
        const Ring r = ring(unfocused, focused);
        QVERIFY2(r.weakest >= 3, qPrintable(QString::number(r.weakest)));
        for (const int side : {r.left, r.right, r.top, r.bottom})
            QVERIFY2(side >= 2, qPrintable(QStringLiteral("%1 %2 %3 %4")
                                               .arg(r.left)
                                               .arg(r.right)
                                               .arg(r.top)
                                               .arg(r.bottom)));
        // The ring's pixels and no more: a 2-pixel line round the element's edge at most.
        QVERIFY(r.changed <= 2 * 2 * (focused.width() + focused.height()));
    }

    // Where the user left the keyboard: also after the Tab order has moved on
    // while the update ran.
    void focus_is_back_on_the_update_button_after_the_box() {
        const auto program = started();
        UpdaterWindow& w = *program->window;
        QVERIFY(activate(&w));
        const BoxByKeyboard boxes(w);
        type(w, Qt::Key_Space);
        for (int i = 0; i < 3; ++i)
            type(w, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), update_btn(w));

        type(w, Qt::Key_Return); // no avrdude beside the test: an "Error" box

        QTRY_COMPARE_WITH_TIMEOUT(boxes.titles, QStringList{"Error"}, 20'000);
        QTRY_VERIFY(!w.update_running());
        // On the build being installed, not on the close button, where
        // another Return would end the program.
        QCOMPARE(boxes.window_focus, (QList<QWidget*>{tiles_of(w).first()}));
        QTRY_COMPARE(QApplication::focusWidget(), update_btn(w));
    }

    // A new user's click on a tile's name, with a real pointer on a real X
    // screen: the click that activates the window shows no ring on the tile
    // it chooses, however the window was inactive; Tab then does.
    void a_click_shows_no_ring_data() {
        QTest::addColumn<bool>("other_window_first");
        QTest::addColumn<bool>("tab_after");
        QTest::newRow("a click on the inactive window") << false << false;
        QTest::newRow("a click after another window had the focus") << true << false;
        QTest::newRow("Tab after a click") << false << true;
    }
    void a_click_shows_no_ring() {
        QFETCH(bool, other_window_first);
        QFETCH(bool, tab_after);
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("a real pointer needs a real X screen (test_keyboard_x11)");
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("no xdotool here");
        const auto program = started();
        UpdaterWindow& w = *program->window;
        QWidget other;
        other.setWindowTitle(QStringLiteral("other"));
        other.setGeometry(0, 0, 200, 200); // beside the window, not over the tile
        if (other_window_first) {
            QVERIFY(activate(&w));
            other.show();
            QVERIFY(activate(&other));
        }
        QVERIFY(!w.isActiveWindow());
        const auto tiles = tiles_of(w);
        const auto* title = tiles[0]->findChild<QWidget*>(QStringLiteral("tile_title"));
        QVERIFY(title);
        const QPoint at = title->mapToGlobal(title->rect().center());
        QVERIFY(xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()),
                         "click", "1"}));
        QVERIFY(QTest::qWaitFor(
            [&] { return w.isActiveWindow() && tiles[0]->hasFocus() && chosen(w) == "Build 0"; }));
        QVERIFY(!shows_ring(tiles[0]));
        if (tab_after) {
            QVERIFY(xdotool({"key", "Tab"}));
            QVERIFY(QTest::qWaitFor([&] { return tiles[1]->hasFocus(); }));
            QVERIFY(shows_ring(tiles[1]));
            QVERIFY(!shows_ring(tiles[0]));
        }
    }

    // While the update runs the focus rests on the chosen tile, with a ring
    // only where the keyboard brought it.
    void focus_rests_on_the_chosen_tile_during_the_update_data() {
        QTest::addColumn<bool>("by_keyboard");
        QTest::addColumn<QList<bool>>("rings");
        QTest::newRow("mouse") << false << QList<bool>{false, false, false};
        QTest::newRow("keyboard") << true << QList<bool>{true, false, false};
    }
    void focus_rests_on_the_chosen_tile_during_the_update() {
        QFETCH(bool, by_keyboard);
        QFETCH(QList<bool>, rings);
        const auto program = started(
            3, {{"/firmware.hex", {{"body", std::string(20000, 'x')}, {"piece_delay_s", 0.01}}}});
        UpdaterWindow& w = *program->window;
        QVERIFY(activate(&w));
        const auto tiles = tiles_of(w);
        QWidget* focus_meanwhile = nullptr;
        QList<bool> rings_meanwhile;
        QObject::connect(
            progress_bar(w), &QProgressBar::valueChanged, progress_bar(w),
            [&] {
                focus_meanwhile = QApplication::focusWidget();
                for (QWidget* tile : tiles)
                    rings_meanwhile << shows_ring(tile);
            },
            Qt::SingleShotConnection);
        const BoxByKeyboard boxes(w);
        if (by_keyboard) {
            type(w, Qt::Key_Space);
            for (int i = 0; i < 3; ++i)
                type(w, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), update_btn(w));
            type(w, Qt::Key_Return);
        } else {
            QTest::mouseClick(tiles[0], Qt::LeftButton);
            QTest::mouseClick(update_btn(w), Qt::LeftButton);
        }
        QTRY_COMPARE_WITH_TIMEOUT(boxes.titles, QStringList{"Error"}, 20'000);
        QCOMPARE(focus_meanwhile, tiles[0]);
        QCOMPARE(rings_meanwhile, rings);
    }
};

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
