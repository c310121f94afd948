#include "title_bar.h"

#include "theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

namespace {

// Dragging the title bar moves the frameless window. The system moves it
// where it can: on Wayland no client may place its own window. Where it
// declines (an X server without a window manager), the bar moves it. Only
// presses on the bar's own surface start a drag, not those that its title
// text or close button pass up to it.
class TitleBar : public QWidget {
  public:
    explicit TitleBar(QWidget* window, QWidget* parent) : QWidget(parent), window_(window) {}

  protected:
    // Where the press fell, for the drag; the system's move when it has one.
    void mousePressEvent(QMouseEvent* event) override {
        dragging_ = false;
        if (event->button() != Qt::LeftButton || childAt(event->position().toPoint()))
            return;
        offset_ = event->position().toPoint();
        QWindow* handle = window_->windowHandle();
        dragging_ = !handle || !handle->startSystemMove();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The window follows the pointer, the pressed point staying under it.
        if (dragging_ && (event->buttons() & Qt::LeftButton))
            window_->move(event->globalPosition().toPoint() - offset_);
    }
    void mouseReleaseEvent(QMouseEvent* /*event*/) override { dragging_ = false; }

  private:
    QWidget* window_;
    QPoint offset_;
    bool dragging_ = false;
};

} // namespace

QWidget* build_title_bar(QWidget* window, QWidget* parent) {
    const QColor background(theme::TITLE_BG);
    auto* bar = new TitleBar(window, parent);
    bar->setObjectName(QStringLiteral("title_bar"));
    bar->setFixedHeight(TITLE_BAR_H);
    fill(bar, background);

    auto* title =
        new QLabel(QCoreApplication::translate("UpdaterWindow", "Korvane Firmware Updater"), bar);
    title->setObjectName(QStringLiteral("title_text"));
    title->setFont(ui_font(10, true));
    fill(title, background);

    auto* close = new QPushButton(QStringLiteral("✕"), bar);
    close->setObjectName(QStringLiteral("close_btn"));
    close->setAccessibleName(QCoreApplication::translate("UpdaterWindow", "Close"));
    close->setFlat(true);
    close->setCursor(Qt::ArrowCursor);
    press_on_return(close);
    // The focus shows as a white ring at the edge, plain on the dark bar; the
    // border is its room, in the background's colour until then.
    close->setStyleSheet(style(QStringLiteral(
        "QPushButton { color: @text; background-color: @title; border: 2px solid @title;"
        " padding: 2px 4px; outline: none; }"
        "QPushButton:hover, QPushButton:pressed"
        " { background-color: @close; border-color: @close; }"
        "QPushButton:focus { border-color: @text; }")));
    QObject::connect(close, &QPushButton::clicked, window, [window] {
        window->close();
        QCoreApplication::quit();
    });

    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacing(10);
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    row->addStretch(1);
    row->addSpacing(6);
    row->addWidget(close, 0, Qt::AlignVCenter);
    row->addSpacing(6);
    return bar;
}
