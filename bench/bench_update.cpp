// Runs whole updates in one program, as the user does: starts the program
// with the catalogue at the given address and the simulated device's ports,
// chooses the first tile, then COUNT times presses "Update Firmware" and
// dismisses the outcome box, for bench/update.py and bench/soak.py:
//   bench_update CATALOGUE_URL CA_FILE PORTS_FILE RESOURCE_DIR COUNT
// Prints one line per update: its number, the seconds from the press to the
// "Success" box, then VmHWM and VmRSS in KiB and the open file descriptors,
// taken once the update has ended. Fails at the first other outcome.
#include "bench_support.h"
#include "device/simulated_ports.h"
#include "transfer/http_client.h"
#include "updater/startup.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

using namespace std::chrono_literals;

namespace {

// How often we look whether the last update has ended and the device is back
// on its own port; while an update runs, a look costs one flag read.
constexpr auto IDLE_LOOK = 5ms;

class Runs : public QObject {
  public:
    Runs(Program& program, SerialPorts ports, int count)
        : program_(program), ports_(std::move(ports)), count_(count) {
        qApp->installEventFilter(this);
        connect(&idle_, &QTimer::timeout, this, &Runs::look);
        idle_.start(IDLE_LOOK);
    }
    int status = 0;

  protected:
    // The outcome box, at the moment it is shown; dismissed by its button
    // once it has been drawn.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show) {
            shown_at_ = monotonic_ns();
            title_ = box->windowTitle();
            text_ = box->text();
            QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    [[nodiscard]] bool device_home() const {
        const std::set<QString> ports = get_ports(ports_);
        return ports.size() == 1 && find_device(ports_).has_value();
    }

    void look() {
        if (program_.window->update_running() || !device_home())
            return;
        if (done_ > 0 && !report())
            return end(1);
        if (done_ == count_)
            return end(0);
        ++done_;
        title_.clear();
        pressed_at_ = monotonic_ns();
        QTest::mouseClick(program_.window->findChild<QPushButton*>("update_btn"), Qt::LeftButton);
    }

    bool report() {
        if (title_ != QStringLiteral("Success")) {
            std::fprintf(stderr, "update %d: %s: %s\n", done_, qPrintable(title_),
                         qPrintable(text_));
            return false;
        }
        std::printf("%d %.4f %ld %ld %d\n", done_, double(shown_at_ - pressed_at_) / 1e9,
                    status_kib("VmHWM"), status_kib("VmRSS"), open_fds());
        std::fflush(stdout);
        return true;
    }

    void end(int code) {
        idle_.stop();
        status = code;
        QCoreApplication::quit();
    }

    Program& program_;
    SerialPorts ports_;
    int count_;
    int done_ = 0;
    QTimer idle_;
    std::int64_t pressed_at_ = 0;
    std::int64_t shown_at_ = 0;
    QString title_;
    QString text_;
};

} // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): a driver that cannot start may just end
int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: bench_update CATALOGUE_URL CA_FILE PORTS_FILE RESOURCE_DIR COUNT\n");
        return 2;
    }
    const QApplication app(argc, argv);
    const CurlGlobal curl;
    const SerialPorts ports = simulated_ports(QString::fromLocal8Bit(argv[3]));
    const auto program = start_program({.version_url = argv[1],
                                        .ca_bundle = argv[2],
                                        .ports = ports,
                                        .base_dir = QString::fromLocal8Bit(argv[4]),
                                        .screen = screen_area(*QGuiApplication::primaryScreen())});
    auto* tile = program->window->findChild<QWidget*>("tile");
    if (!tile) {
        std::fprintf(stderr, "no tiles: the catalogue did not load\n");
        return 1;
    }
    QTest::mouseClick(tile, Qt::LeftButton);
    Runs runs(*program, ports, std::stoi(argv[5]));
    QApplication::exec();
    return runs.status;
}
