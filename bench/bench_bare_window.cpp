// The floor for the program's start-up: a bare Qt window of the same size,
// colour and frame, centred as the program's is, that ends once its first
// frame has been drawn. Prints the monotonic clock in nanoseconds then:
//   bench_bare_window [--text]
// With --text it shows one line of text, which is all it takes to load the
// font system: how much of the program's start-up any window with text pays.
#include "bench_support.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

constexpr int WIDTH = 520;
constexpr int HEIGHT = 800;

class BareWindow : public QWidget {
  public:
    BareWindow() {
        setWindowFlags(Qt::FramelessWindowHint);
        setFixedSize(WIDTH, HEIGHT);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor("#1e1e1e"));
        setPalette(palette);
        setAutoFillBackground(true);
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        move(screen.width() / 2 - WIDTH / 2, screen.height() / 2 - HEIGHT / 2);
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, qApp, [] { // once the frame is drawn and flushed
                std::printf("%lld\n", static_cast<long long>(monotonic_ns()));
                std::fflush(stdout); // read as it comes (bench/startup_wine.py)
                QCoreApplication::quit();
            });
        }
        return QWidget::event(event);
    }

  private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv) {
    const QApplication app(argc, argv);
    BareWindow window;
    if (argc > 1 && QByteArray(argv[1]) == "--text")
        new QLabel(QStringLiteral("Select firmware option"), &window);
    window.show();
    return QApplication::exec();
}
