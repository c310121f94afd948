// UiBridge: how the update worker has work done on the UI thread.
//
// call() runs a function on the UI thread, in the order the calls are made,
// and blocks the worker until it has run; an exception thrown there is
// rethrown in the worker. Once the window is gone (close() was called, or
// the UI context was destroyed), every pending and every later call throws
// WindowClosed at once instead of waiting for an event loop that may no
// longer run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

class QObject;
class QThread;

struct WindowClosed : std::runtime_error {
    WindowClosed() : std::runtime_error("The updater window was closed") {}
};

class UiBridge {
  public:
    // `ui_context` lives on the UI thread and stands for the window: its
    // destruction closes the bridge. Build and destroy the bridge on the UI
    // thread, after every call into it has returned.
    explicit UiBridge(QObject* ui_context);
    ~UiBridge();
    UiBridge(const UiBridge&) = delete;
    UiBridge& operator=(const UiBridge&) = delete;

    template <typename F> auto call(F&& job) -> std::invoke_result_t<F&> {
        using R = std::invoke_result_t<F&>;
        if constexpr (std::is_void_v<R>) {
            run(std::function<void()>(std::forward<F>(job)));
        } else {
            std::optional<R> result;
            run([&] { result.emplace(job()); });
            return std::move(*result);
        }
    }

    // UI thread only. Idempotent.
    void close();

    struct State;

  private:
    void run(std::function<void()> job);

    std::shared_ptr<State> state_;
    // Jobs are queued to this object of the bridge's own, not to the
    // context, so a post never reaches an object that is already gone.
    std::unique_ptr<QObject> receiver_;
    QThread* ui_thread_;
};
