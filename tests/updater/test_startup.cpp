// The start-up as the program runs it: the resource directory, the window
// shown, the catalogue load with its one failure text, and the update button
// wired to a real update.
#include "common/paths.h"
#include "support/https_fixture.h"
#include "support/window_harness.h"
#include "transfer/http_client.h"
#include "updater/startup.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <qpa/qwindowsysteminterface.h>

namespace {

const std::string CATALOGUE_PATH = "/brelixfirmware/version.json";
const QByteArray FIRMWARE = ":00000001FF\n";

nlohmann::ordered_json catalogue(const HttpsFixture& server) {
    return {{"firmwares",
             {{"Release", {{"description", "stable"}, {"url", server.url("/firmware.hex")}}},
              {"Beta", {{"description", "next"}}}}}};
}

// A catalogue whose second entry holds a member nested `depth` arrays deep.
std::string deeply_nested(int depth) {
    return R"({"firmwares": {"A": {}, "B": {"x": )" + std::string(size_t(depth), '[') +
           std::string(size_t(depth), ']') + "}}}";
}

// Each text the status line paints, with how many tiles the window had
// then: what the user saw, in order, from the first frame on.
class PaintedStatus : public QObject {
  public:
    PaintedStatus() { qApp->installEventFilter(this); }
    ~PaintedStatus() override { qApp->removeEventFilter(this); }
    PaintedStatus(const PaintedStatus&) = delete;
    PaintedStatus& operator=(const PaintedStatus&) = delete;
    PaintedStatus(PaintedStatus&&) = delete;
    PaintedStatus& operator=(PaintedStatus&&) = delete;

    QList<std::pair<QString, qsizetype>> seen;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (event->type() == QEvent::Paint && label && label->objectName() == "status_line") {
            const auto tiles = label->window()->findChildren<QWidget*>("tile").size();
            if (seen.isEmpty() || seen.last().first != label->text())
                seen.append({label->text(), tiles});
        }
        return false;
    }
};

// Runs `step` at each pass of the UI thread through its events from the
// third on, until it returns true. Only the wait for the catalogue passes
// through them more than once before the start-up ends, so `step` runs
// during that wait or, where the wait takes no events, not before its end.
class DuringTheWait : public QObject {
  public:
    explicit DuringTheWait(std::function<bool()> step) : step_(std::move(step)) {
        // Each pass fires a timer at most once, however long it is overdue.
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (++passes_ >= 3 && step_())
                timer_.stop();
        });
        timer_.start(1);
    }
    [[nodiscard]] bool done() const { return !timer_.isActive(); }

  private:
    std::function<bool()> step_;
    QTimer timer_;
    int passes_ = 0;
};

// The updater's window, once it is shown.
QWidget* shown_root() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == "root" && widget->isVisible())
            return widget;
    qFatal("the window is not shown");
}

qsizetype tile_count(const UpdaterWindow& w) {
    return firmware_frame(w)->findChildren<QWidget*>("tile").size();
}

// Presses and releases the left button at `at` in the window, queued as the
// window system delivers a click, not handed to Qt at once.
void queue_click(QWidget& window, QPoint at) {
    QWindow* handle = window.windowHandle();
    const QPointF global = window.mapToGlobal(QPointF(at));
    QWindowSystemInterface::handleMouseEvent(handle, QPointF(at), global, Qt::LeftButton,
                                             Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent(handle, QPointF(at), global, Qt::NoButton,
                                             Qt::LeftButton, QEvent::MouseButtonRelease);
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

    CurlGlobal curl_;
    std::unique_ptr<HttpsFixture> server_;
    QTemporaryDir base_;

    StartupOptions options(const std::string& url) const {
        return {.version_url = url,
                .ca_bundle = server_->ca_path(),
                .ports = {.list = [] { return std::vector<PortInfo>{}; },
                          .touch = [](const QString&) {}},
                .base_dir = base_.path(),
                .screen = whole_screen(QSize(1366, 768))};
    }

  private slots:
    void initTestCase() {
        server_ = std::make_unique<HttpsFixture>();
        const QString source = qEnvironmentVariable("UPDATER_SOURCE_DIR");
        QVERIFY(QFile::copy(source + "/resources/logo.png", base_.filePath("logo.png")));
        // The programmer is looked for before the device; it never runs here.
        const ResourcePaths paths = resource_paths(base_.path());
        QFile tool(paths.AVRDUDE_PATH);
        QVERIFY(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\nexit 1\n");
        tool.close();
        QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile conf(paths.AVRDUDE_CONF);
        QVERIFY(conf.open(QIODevice::WriteOnly));
    }
    void cleanupTestCase() { server_.reset(); }

    void loads_the_catalogue_into_a_shown_window() {
        server_->set_routes({{CATALOGUE_PATH, {{"body", catalogue(*server_).dump()}}}});

        const auto program = start_program(options(server_->url(CATALOGUE_PATH)));

        const UpdaterWindow& w = *program->window;
        QVERIFY(w.isVisible());
        QVERIFY(logo_label(w) != nullptr);             // found in the resource directory
        QVERIFY(!QApplication::windowIcon().isNull()); // made from it
        QCOMPARE(status_line(w)->text(), "Connect your Device");
        QCOMPARE(firmware_frame(w)->findChildren<QWidget*>("tile").size(), 2);
        QCOMPARE(program->builds.size(), 2u);
        QVERIFY(!update_btn(w)->isEnabled());
        QCOMPARE(program->paths.BASE_DIR, base_.path());
    }

    void a_failed_load_shows_one_text_data() {
        QTest::addColumn<std::string>("url");
        QTest::newRow("an error page") << std::string("/error.html");
        QTest::newRow("no such address") << std::string("/missing");
        QTest::newRow("a refused certificate") << std::string("untrusted");
        QTest::newRow("no firmwares") << std::string("/empty.json");
        QTest::newRow("nested 200,000 deep") << std::string("/deep.json");
    }

    void a_failed_load_shows_one_text() {
        QFETCH(std::string, url);
        server_->set_routes({{"/error.html", {{"status", 500}, {"body", "<html>down</html>"}}},
                             {"/empty.json", {{"body", "{\"version\": 2}"}}},
                             {"/deep.json", {{"body", deeply_nested(200'000)}}},
                             {CATALOGUE_PATH, {{"body", catalogue(*server_).dump()}}}});
        const std::string address =
            url == "untrusted" ? server_->url(CATALOGUE_PATH, "untrusted") : server_->url(url);

        const auto program = start_program(options(address));

        const UpdaterWindow& w = *program->window;
        QVERIFY(w.isVisible());
        QCOMPARE(status_line(w)->text(), "Could not load firmware list");
        QVERIFY(firmware_frame(w)->findChildren<QWidget*>("tile").isEmpty());
        QVERIFY(!update_btn(w)->isEnabled());
    }

    // The tiles come from the builds read, in order, also those before an
    // entry that could not be read; nothing is chosen, the button waits.
    void the_load_makes_the_tiles_data() {
        QTest::addColumn<std::string>("document");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("descriptions");
        QTest::addColumn<QString>("status");
        QTest::newRow("read whole")
            << std::string(R"({"firmwares": {"C": {"description": "third"}, "A": {}, )"
                           R"("B": {"description": "second"}}})")
            << QStringList{"C", "A", "B"} << QStringList{"third", "", "second"}
            << "Connect your Device";
        QTest::newRow("an entry mid-list not an object")
            << std::string(R"({"firmwares": {"A": {"description": "a"}, "B": 5, "C": {}}})")
            << QStringList{"A"} << QStringList{"a"} << "Could not load firmware list";
        QTest::newRow("not JSON") << std::string("<html>") << QStringList{} << QStringList{}
                                  << "Could not load firmware list";
    }
    void the_load_makes_the_tiles() {
        QFETCH(std::string, document);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, descriptions);
        QFETCH(QString, status);
        server_->set_routes({{CATALOGUE_PATH, {{"body", document}}}});

        const auto program = start_program(options(server_->url(CATALOGUE_PATH)));

        const UpdaterWindow& w = *program->window;
        const auto texts = [&w](const char* part) {
            QStringList texts;
            for (const QLabel* label : firmware_frame(w)->findChildren<QLabel*>(part))
                texts << label->text();
            return texts;
        };
        QCOMPARE(texts("tile_title"), titles);
        QCOMPARE(texts("tile_description"), descriptions);
        QCOMPARE(qsizetype(program->builds.size()), titles.size());
        QCOMPARE(status_line(w)->text(), status);
        QVERIFY(!update_btn(w)->isEnabled());
        QVERIFY(chosen(w).isEmpty());
    }

    // Tiles made before a failure can be chosen like any other.
    void tiles_before_a_failure_work() {
        server_->set_routes(
            {{CATALOGUE_PATH, {{"body", R"({"firmwares": {"A": {"url": "u"}, "B": 5}})"}}}});
        const auto program = start_program(options(server_->url(CATALOGUE_PATH)));
        UpdaterWindow& w = *program->window;
        auto* tile = firmware_frame(w)->findChild<QWidget*>("tile");
        QVERIFY(tile);
        QVERIFY(tile->isVisible());
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(chosen(w), QStringLiteral("A"));
        QVERIFY(update_btn(w)->isEnabled());
        QCOMPARE(status_line(w)->text(), QStringLiteral("Ready to update"));
    }

    // The catalogue's connection is set up while the window is built, but
    // the window shows "Connect your Device" before the tiles or the failure.
    void connect_your_device_comes_first_data() {
        QTest::addColumn<QString>("outcome");
        QTest::newRow("tiles") << "tiles";
        QTest::newRow("connection refused") << "refused";
    }
    void connect_your_device_comes_first() {
        QFETCH(QString, outcome);
        server_->set_routes({{CATALOGUE_PATH, {{"body", catalogue(*server_).dump()}}}});
        // Nothing listens on port 1: refused at the first step.
        const std::string url = outcome == "tiles" ? server_->url(CATALOGUE_PATH)
                                                   : "https://127.0.0.1:1" + CATALOGUE_PATH;
        const PaintedStatus painted;

        const auto program = start_program(options(url));
        QTest::qWait(50); // the frame that the event loop draws

        QVERIFY(!painted.seen.isEmpty());
        QCOMPARE(painted.seen.first().first, "Connect your Device");
        QCOMPARE(painted.seen.first().second, 0); // no tiles yet
        if (outcome == "tiles") {
            QCOMPARE(painted.seen.size(), 1);
            QCOMPARE(firmware_frame(*program->window)->findChildren<QWidget*>("tile").size(), 2);
        } else {
            QCOMPARE(painted.seen.size(), 2);
            QCOMPARE(painted.seen[1].first, "Could not load firmware list");
        }
    }

    // A catalogue held by the server until the test lets it go: the window
    // waits for it as for a slow server, and the test acts in that wait.
    std::string held_catalogue() const {
        const std::string hold = server_->file_path("hold");
        QFile file(QString::fromStdString(hold));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot create %s", hold.c_str());
        server_->set_routes(
            {{CATALOGUE_PATH, {{"body", catalogue(*server_).dump()}, {"held_while", hold}}}});
        return hold;
    }
    static void let_go(const std::string& hold) { QFile::remove(QString::fromStdString(hold)); }

    // The window keeps drawing while the catalogue is awaited: a text set
    // then is painted then, before any tile.
    void the_window_paints_during_the_wait() {
        const std::string hold = held_catalogue();
        const PaintedStatus painted;
        qsizetype paints_before = -1;
        const DuringTheWait wait([&] {
            if (paints_before < 0) {
                shown_root()->findChild<QLabel*>("status_line")->setText("Drawn during the wait");
                paints_before = painted.seen.size();
                return false;
            }
            if (painted.seen.size() == paints_before)
                return false;
            let_go(hold);
            return true;
        });

        const auto program = start_program(options(server_->url(CATALOGUE_PATH)));

        QVERIFY(wait.done());
        QCOMPARE(painted.seen.last().first, "Drawn during the wait");
        QCOMPARE(painted.seen.last().second, 0); // no tiles yet
        QCOMPARE(tile_count(*program->window), 2);
    }

    // A click made while the catalogue is awaited is dropped, not kept for
    // the tile that comes to lie under it.
    void a_click_during_the_wait_does_nothing() {
        const std::string hold = held_catalogue();
        QPoint spot;
        const DuringTheWait wait([&] {
            if (spot.isNull()) {
                QWidget* root = shown_root();
                spot = root->findChild<QWidget*>("firmware_frame")->mapTo(root, QPoint(100, 20));
                queue_click(*root, spot);
                return false;
            }
            let_go(hold); // the click has had a pass of its own
            return true;
        });

        const auto program = start_program(options(server_->url(CATALOGUE_PATH)));
        // As the event loop's first passes: what was posted, then what the
        // window system still holds.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();

        QVERIFY(wait.done());
        UpdaterWindow& w = *program->window;
        QCOMPARE(tile_count(w), 2);
        const QWidget* under = w.childAt(spot);
        while (under && under->objectName() != "tile")
            under = under->parentWidget();
        QVERIFY2(under, "the click's spot holds a tile now");
        QCOMPARE(chosen(w), QString());
        QVERIFY(!update_btn(w)->isEnabled());
        QCOMPARE(status_line(w)->text(), "Connect your Device");
    }

    // A window closed while the catalogue is awaited ends the program: the
    // start-up returns without the catalogue, and the event loop at once.
    void a_window_closed_during_the_wait_ends_the_program() {
        const std::string hold = held_catalogue();
        const DuringTheWait wait([] { return shown_root()->close(); });

        const auto program = start_program(options(server_->url(CATALOGUE_PATH)));

        QVERIFY(wait.done());
        QVERIFY(QFile::exists(QString::fromStdString(hold))); // still held
        QVERIFY(!program->window->isVisible());
        QCOMPARE(tile_count(*program->window), 0);
        // Should the loop not end at once, it ends failed.
        QTimer::singleShot(30'000, qApp, [] { QCoreApplication::exit(1); });
        QCOMPARE(QApplication::exec(), 0);
        let_go(hold);
    }

    // With no device attached the update downloads the build, then fails.
    void the_update_button_runs_an_update() {
        QFile::remove(base_.filePath("firmware.hex"));
        server_->set_routes({{CATALOGUE_PATH, {{"body", catalogue(*server_).dump()}}},
                             {"/firmware.hex", {{"body", FIRMWARE.toStdString()}}}});
        const auto program = start_program(options(server_->url(CATALOGUE_PATH)));
        UpdaterWindow& w = *program->window;
        auto* tile = firmware_frame(w)->findChild<QWidget*>("tile");
        QVERIFY(tile);
        const BoxClicker boxes(w);

        QTest::mouseClick(tile, Qt::LeftButton);
        QTest::mouseClick(update_btn(w), Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 20'000);
        QCOMPARE(boxes.boxes[0].title, "Error");
        QCOMPARE(boxes.boxes[0].text, "Device not detected");
        QTRY_VERIFY(update_btn(w)->isEnabled());
        QFile file(program->paths.HEX_FILE);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), FIRMWARE);
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
