// The window while the catalogue is awaited at start-up, before the event
// loop runs: it keeps answering the window system (paint and expose, the
// window manager's ping and close, Windows' messages), so that it is never
// shown as hung, but not yet the user. Input that arrives meanwhile is
// dropped, not kept for the tiles that come after it.
#pragma once

#include <QObject>

class QWidget;

class StartupWait : public QObject {
  public:
    // Holds off input from the application's every window while it lives.
    explicit StartupWait(const QWidget& window);
    ~StartupWait() override;
    StartupWait(const StartupWait&) = delete;
    StartupWait& operator=(const StartupWait&) = delete;
    StartupWait(StartupWait&&) = delete;
    StartupWait& operator=(StartupWait&&) = delete;

    // Handles the events that are pending; throws WindowClosed once the
    // window has been closed (by the window manager, the task bar, the
    // session's end).
    void handle_events() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    const QWidget& window_;
};
