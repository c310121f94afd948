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

        const Window& w = *program->window;
        QVERIFY(w.root->isVisible());
        QVERIFY(w.logo != nullptr);                    // found in the resource directory
        QVERIFY(!QApplication::windowIcon().isNull()); // made from it
        QCOMPARE(w.status_line->text(), "Connect your Device");
        QCOMPARE(w.firmware_frame->findChildren<QWidget*>("tile").size(), 2);
        QCOMPARE(program->builds.size(), 2u);
        QVERIFY(!w.update_btn->isEnabled());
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

        const Window& w = *program->window;
        QVERIFY(w.root->isVisible());
        QCOMPARE(w.status_line->text(), "Could not load firmware list");
        QVERIFY(w.firmware_frame->findChildren<QWidget*>("tile").isEmpty());
        QVERIFY(!w.update_btn->isEnabled());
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

        const Window& w = *program->window;
        const auto texts = [&w](const char* part) {
            QStringList texts;
            for (const QLabel* label : w.firmware_frame->findChildren<QLabel*>(part))
                texts << label->text();
            return texts;
        };
        QCOMPARE(texts("tile_title"), titles);
        QCOMPARE(texts("tile_description"), descriptions);
        QCOMPARE(qsizetype(program->builds.size()), titles.size());
        QCOMPARE(w.status_line->text(), status);
        QVERIFY(!w.update_btn->isEnabled());
        QVERIFY(w.firmware_var.isEmpty());
    }

    // Tiles made before a failure can be chosen like any other.
    void tiles_before_a_failure_work() {
        server_->set_routes(
            {{CATALOGUE_PATH, {{"body", R"({"firmwares": {"A": {"url": "u"}, "B": 5}})"}}}});
        const auto program = start_program(options(server_->url(CATALOGUE_PATH)));
        Window& w = *program->window;
        auto* tile = w.firmware_frame->findChild<QWidget*>("tile");
        QVERIFY(tile);
        QVERIFY(tile->isVisible());
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(w.firmware_var, QStringLiteral("A"));
        QVERIFY(w.update_btn->isEnabled());
        QCOMPARE(w.status_line->text(), QStringLiteral("Ready to update"));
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
            QCOMPARE(program->window->firmware_frame->findChildren<QWidget*>("tile").size(), 2);
        } else {
            QCOMPARE(painted.seen.size(), 2);
            QCOMPARE(painted.seen[1].first, "Could not load firmware list");
        }
    }

    // With no device attached the update downloads the build, then fails.
    void the_update_button_runs_an_update() {
        QFile::remove(base_.filePath("firmware.hex"));
        server_->set_routes({{CATALOGUE_PATH, {{"body", catalogue(*server_).dump()}}},
                             {"/firmware.hex", {{"body", FIRMWARE.toStdString()}}}});
        const auto program = start_program(options(server_->url(CATALOGUE_PATH)));
        Window& w = *program->window;
        auto* tile = w.firmware_frame->findChild<QWidget*>("tile");
        QVERIFY(tile);
        const BoxClicker boxes(w);

        QTest::mouseClick(tile, Qt::LeftButton);
        QTest::mouseClick(w.update_btn, Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 20'000);
        QCOMPARE(boxes.boxes[0].title, "Error");
        QCOMPARE(boxes.boxes[0].text, "Device not detected");
        QTRY_VERIFY(w.update_btn->isEnabled());
        QFile file(program->paths.HEX_FILE);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), FIRMWARE);
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
