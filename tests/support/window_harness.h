// Helpers for tests that use the real window, and drive it from a second
// thread as the update worker does.
#pragma once

#include "window/window.h"

#include <QCoreApplication>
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
