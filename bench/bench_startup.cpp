// Starts the program as its main() does, with the catalogue at the given
// address, and ends once the first frame that shows its tiles has been drawn,
// for bench/startup.py to time:
//   bench_startup CATALOGUE_URL CA_FILE RESOURCE_DIR
// Prints the monotonic clock in nanoseconds then, and nothing else.
#include "bench_support.h"
#include "transfer/http_client.h"
#include "updater/startup.h"

#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// Waits for the first paint of any of the tiles (those scrolled out of view
// get none); the whole frame is drawn and flushed in the same pass, and the
// clock is read once that pass has ended.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(const QList<QWidget*>& widgets) {
        for (QWidget* widget : widgets)
            widget->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("%lld\n", static_cast<long long>(monotonic_ns()));
                std::fflush(stdout); // read as it comes (bench/startup_wine.py)
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool seen_ = false;
};

} // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): a driver that cannot start may just end
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_startup CATALOGUE_URL CA_FILE RESOURCE_DIR\n");
        return 2;
    }
    const QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Korvane"));
    QCoreApplication::setApplicationName(QStringLiteral("updater"));
    const CurlGlobal curl;

    const auto program = start_program({.version_url = argv[1],
                                        .ca_bundle = argv[2],
                                        .ports = system_ports(),
                                        .base_dir = QString::fromLocal8Bit(argv[3]),
                                        .screen = screen_area(*QGuiApplication::primaryScreen())});
    const auto tiles = program->window->findChildren<QWidget*>("tile");
    if (tiles.isEmpty()) {
        std::fprintf(stderr, "no tiles: the catalogue did not load\n");
        return 1;
    }
    const FirstPaint painted(tiles);
    return QApplication::exec();
}
