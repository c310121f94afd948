// What the whole-update tests share: a shown window wired to an updater as
// the program wires it, a watcher that dismisses the outcome boxes as the
// user would, the port seam counted, and the test firmware and its catalogue.
#pragma once

#include "device/simulated_ports.h"
#include "support/device_simulator.h"
#include "support/digest.h"
#include "support/https_fixture.h"
#include "support/window_harness.h"
#include "update/update.h"
#include "window/outcome_box.h"
#include "window/window_link.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <memory>

using Builds = std::vector<FirmwareBuild>;

inline constexpr int FLASH_SIZE = 32 * 1024;
inline constexpr int UPDATE_END_MS = 30'000;
inline const QString BUILD = "Korvane";

// The port seam around another one, counting how often the update used it.
struct PortUse {
    std::atomic<int> lists = 0;
    std::atomic<int> touches = 0;
};

inline SerialPorts counted(const SerialPorts& inner, PortUse& use) {
    return {.list =
                [inner, &use] {
                    ++use.lists;
                    return inner.list();
                },
            .touch =
                [inner, &use](const QString& name) {
                    ++use.touches;
                    inner.touch(name);
                },
            .permitted = inner.permitted};
}

inline QByteArray firmware_hex() {
    return read_file(FIRMWARE_HEX);
}

// The flash after the firmware image has been written into a blank device.
inline QByteArray flashed(const QByteArray& image) {
    return image.leftJustified(FLASH_SIZE, char(0xFF));
}

// A catalogue of one build served as /firmware.hex; no digest when `digest` is empty.
inline Builds catalogue_for(const HttpsFixture& server, const QString& digest) {
    return {{.name = BUILD,
             .description = "Release build",
             .url = EntryText::of(QString::fromStdString(server.url("/firmware.hex"))),
             .sha256 = EntryText::of(digest)}};
}

// A build with no description and no digest, downloaded from `url`.
inline FirmwareBuild build_at(const QString& name, const std::string& url) {
    return {.name = name,
            .description = {},
            .url = EntryText::of(QString::fromStdString(url)),
            .sha256 = {}};
}

inline nlohmann::json firmware_route() {
    return {{"/firmware.hex", {{"body_file", FIRMWARE_HEX}}}};
}

// What the user sees of the download of a build with a digest.
inline QStringList download_texts() {
    return {"Downloading firmware...", "Downloading 100%", "Verifying firmware..."};
}

// The real avrdude of a resource directory, run through a script that
// records its exit status and standard error and passes both on as they come.
struct ToolRecord {
    QString errors_path;
    QString status_path;

    explicit ToolRecord(const ResourcePaths& paths)
        : errors_path(paths.BASE_DIR + "/avrdude-errors"),
          status_path(paths.BASE_DIR + "/avrdude-status") {
        const QString real = QFile::symLinkTarget(paths.AVRDUDE_PATH);
        QFile::remove(paths.AVRDUDE_PATH);
        const auto quoted = [](const QString& text) { return "'" + text + "'"; };
        const QString script = "#!/bin/sh\nexec 3>&1\n{ " + quoted(real) +
                               " \"$@\" 2>&1 1>&3 3>&-; echo $? >" + quoted(status_path) +
                               "; } | tee " + quoted(errors_path) + " >&2\nexit \"$(cat " +
                               quoted(status_path) + ")\"\n";
        write_file(paths.AVRDUDE_PATH, script.toUtf8());
        QFile::setPermissions(paths.AVRDUDE_PATH,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    [[nodiscard]] QByteArray errors() const { return read_file(errors_path); }
    [[nodiscard]] QByteArray status() const { return read_file(status_path).trimmed(); }
};

// When each text the status line paints first showed, in ms since `clock` started.
class TimedTexts : public QObject {
  public:
    TimedTexts(QLabel* label, const QElapsedTimer& clock) : label_(label), clock_(clock) {
        label->installEventFilter(this);
    }
    QMap<QString, qint64> shown_at;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Paint &&
            !shown_at.contains(label_->text()))
            shown_at.insert(label_->text(), clock_.elapsed());
        return false;
    }

  private:
    QLabel* label_;
    const QElapsedTimer& clock_;
};

// A shown window wired to an updater as the program wires it.
struct Harness {
    std::unique_ptr<UpdaterWindow> w =
        std::make_unique<UpdaterWindow>(QString(), whole_screen(QSize(1366, 768)));
    UiBridge bridge{w.get()};
    WindowLink link{bridge, *w};
    ShownTexts shown{status_line(*w)};
    BoxClicker boxes{*w};
    Builds catalogue;
    PortUse port_use;
    std::unique_ptr<Updater> updater;

    Harness(Builds builds, const SerialPorts& ports, const ResourcePaths& paths,
            const HttpsFixture& server, std::chrono::milliseconds new_port_limit = NEW_PORT_LIMIT)
        : catalogue(std::move(builds)) {
        updater = std::make_unique<Updater>(
            UpdateContext{.progress = link.progress(),
                          .user = link,
                          .paths = paths,
                          .ports = counted(ports, port_use),
                          .download = {.ca_bundle = server.ca_path(),
                                       .connect_timeout = std::chrono::seconds(5),
                                       .stall_timeout = std::chrono::seconds(5)},
                          .new_port_limit = new_port_limit});
        w->show_builds(catalogue);
        // As the program does: the press copies the chosen build into the update.
        QObject::connect(w.get(), &UpdaterWindow::updateRequested, w.get(),
                         [this] { start_update(*updater, *w->chosen_build()); });
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("the window was not exposed");
        shown.texts.clear();
    }
    ~Harness() {
        bridge.close();
        updater.reset();
    }
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    // A press on the build's tile; what it shows is not what the test
    // watches.
    void choose(const QString& name) {
        QWidget* tile = tile_named(*w, name);
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        shown.texts.clear();
    }
    void press() const { QTest::mouseClick(update_btn(*w), Qt::LeftButton); }
    // Until the worker has enabled the button again and cleared the flag.
    [[nodiscard]] bool ended() const {
        return QTest::qWaitFor([this] { return !w->update_running(); }, UPDATE_END_MS);
    }
};
