// What the started program tells assistive tools as it changes: the tiles'
// checked states, and each status text as the status line's new name. Qt
// sends these only while its bridge to assistive tools is on, so this runs
// in tests/support/desktop_session.sh and counts as skipped elsewhere.
#include "support/accessible_events.h"
#include "support/https_fixture.h"
#include "support/window_harness.h"
#include "transfer/http_client.h"
#include "updater/startup.h"

#include <QAccessible>
#include <QPushButton>
#include <QTest>
#include <cstdio>

namespace {

const std::string CATALOGUE_PATH = "/brelixfirmware/version.json";
constexpr int SKIPPED = 77;
constexpr int BRIDGE_LIMIT_MS = 10'000;

QList<QWidget*> tiles_of(const UpdaterWindow& w) {
    return firmware_frame(w)->findChildren<QWidget*>(QStringLiteral("tile"),
                                                     Qt::FindDirectChildrenOnly);
}

// The objects whose checked state was told changed, in order.
QList<const QObject*> checked_changes(const AccessibleEvents& told) {
    QList<const QObject*> objects;
    for (const AccessibleEvent& e : told.events)
        if (e.type == QAccessible::StateChanged && e.changed.checked)
            objects << e.object;
    return objects;
}

QStringList status_names(const AccessibleEvents& told, const UpdaterWindow& w) {
    QStringList names;
    for (const AccessibleEvent& e : told.of(status_line(w), QAccessible::NameChanged))
        names << e.name;
    return names;
}

void type(const UpdaterWindow& w, Qt::Key key) {
    QTest::keyClick(w.windowHandle(), key);
}

} // namespace

class TestAccessible : public QObject {
    Q_OBJECT

    CurlGlobal curl_;
    std::unique_ptr<HttpsFixture> server_;

    std::unique_ptr<Program> started() {
        nlohmann::ordered_json firmwares = nlohmann::ordered_json::object();
        for (const char* name : {"Build 0", "Build 1", "Build 2"})
            firmwares[name] = {{"description", "a build"}, {"url", server_->url("/firmware.hex")}};
        server_->set_routes(
            {{CATALOGUE_PATH, {{"body", nlohmann::json{{"firmwares", firmwares}}.dump()}}},
             {"/firmware.hex", {{"body", ":00000001FF\n"}}}});
        auto program = start_program({.version_url = server_->url(CATALOGUE_PATH),
                                      .ca_bundle = server_->ca_path(),
                                      .ports = {.list = [] { return std::vector<PortInfo>{}; },
                                                .touch = [](const QString&) {}},
                                      .base_dir = QCoreApplication::applicationDirPath(),
                                      .screen = whole_screen(QSize(1366, 768))});
        program->window->activateWindow();
        if (!QTest::qWaitForWindowActive(program->window.get()))
            qWarning("the window was not activated");
        return program;
    }

  private slots:
    void initTestCase() { server_ = std::make_unique<HttpsFixture>(); }
    void cleanupTestCase() { server_.reset(); }

    // Only the tiles whose state changes are told of, each once.
    void choosing_tells_the_checked_states() {
        const auto program = started();
        const UpdaterWindow& w = *program->window;
        const auto tiles = tiles_of(w);
        QCOMPARE(QApplication::focusWidget(), tiles[0]);
        AccessibleEvents told;

        type(w, Qt::Key_Space);
        QCOMPARE(checked_changes(told), (QList<const QObject*>{tiles[0]}));

        told.events.clear();
        type(w, Qt::Key_Tab);
        type(w, Qt::Key_Space);
        QCOMPARE(checked_changes(told), (QList<const QObject*>{tiles[0], tiles[1]}));
        QVERIFY(!QAccessible::queryAccessibleInterface(tiles[0])->state().checked);
        QVERIFY(QAccessible::queryAccessibleInterface(tiles[1])->state().checked);

        told.events.clear();
        type(w, Qt::Key_Space); // the chosen one again: no change, but the status again
        QVERIFY(checked_changes(told).isEmpty());
        QCOMPARE(status_names(told, w), QStringList{"Ready to update"});
    }

    // Each text logged is told once, also the same text twice in a row.
    void each_text_is_told_as_the_status_lines_name() {
        const auto program = started();
        UpdaterWindow& w = *program->window;
        const AccessibleEvents told;
        const QStringList texts{"Connect your Device", "Ready to update", "Ready to update",
                                "Error"};
        for (const QString& text : texts)
            w.log(text);
        QCOMPARE(status_names(told, w), texts);
    }

    // The worker's texts reach assistive tools too, in their order.
    void the_updates_texts_are_told() {
        const auto program = started();
        UpdaterWindow& w = *program->window;
        const BoxClicker boxes(w);
        const AccessibleEvents told;
        type(w, Qt::Key_Space);
        update_btn(w)->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes.size(), 1, 20'000); // no device
        QTRY_VERIFY(!w.update_running());
        const QStringList names = status_names(told, w);
        QVERIFY2(names.size() >= 3, qPrintable(names.join(" | ")));
        QCOMPARE(names.first(), "Ready to update");
        QCOMPARE(names[1], "Downloading firmware...");
        QCOMPARE(names.last(), "Error");
    }
};

int main(int argc, char** argv) {
    const QApplication app(argc, argv);
    // The bridge comes up once it has found the accessibility bus.
    if (!QTest::qWaitFor([] { return QAccessible::isActive(); }, BRIDGE_LIMIT_MS)) {
        std::puts("SKIP: Qt's bridge to assistive tools is off here (no accessibility bus)");
        return SKIPPED;
    }
    TestAccessible test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_accessible.moc"
