// Helpers for tests that use the real window, and drive it from a second
// thread as the update worker does.
#pragma once

#include "window/window.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

// The window, built without a logo and shown on the test screen; null if it
// was never exposed.
inline std::unique_ptr<Window> shown_window() {
    auto w = build_window(QString(), QSize(1366, 768));
    w->root->show();
    if (!QTest::qWaitForWindowExposed(w->root.get()))
        return nullptr;
    return w;
}

// Runs `body` on a real second thread while this (the UI) thread keeps its
// event loop going, until the body has finished.
template <typename F> void on_worker(F body) {
    std::atomic<bool> done = false;
    std::thread worker([&] {
        body();
        done = true;
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
}

// Records each text the status line paints, which is what the user sees.
class ShownTexts : public QObject {
  public:
    explicit ShownTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
    QStringList texts;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ && event->type() == QEvent::Paint &&
            (texts.isEmpty() || texts.last() != label_->text()))
            texts << label_->text();
        return false;
    }

  private:
    QLabel* label_;
};
