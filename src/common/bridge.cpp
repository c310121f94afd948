#include "bridge.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <condition_variable>
#include <mutex>

struct UiBridge::State {
    std::mutex mutex;
    std::condition_variable changed;
    bool closed = false;
};

namespace {

enum class Stage { Queued, Running, Done };

// One call in flight. Shared by the waiting worker and the queued job, so
// whichever side is left last frees it.
struct Pending {
    std::shared_ptr<UiBridge::State> state;
    Stage stage = Stage::Queued;
    std::exception_ptr error;
};

void finish(Pending& pending, std::exception_ptr error) {
    const std::lock_guard lock(pending.state->mutex);
    pending.stage = Stage::Done;
    pending.error = std::move(error);
    pending.state->changed.notify_all();
}

// The job as queued to the UI thread. If Qt drops it unrun (the bridge went
// with the job still queued), the destructor still releases the waiting worker.
class QueuedJob {
  public:
    QueuedJob(std::shared_ptr<Pending> pending, std::function<void()> job)
        : pending_(std::move(pending)), job_(std::move(job)) {}
    QueuedJob(const QueuedJob&) = delete;
    QueuedJob& operator=(const QueuedJob&) = delete;
    ~QueuedJob() {
        if (!ran_)
            finish(*pending_, std::make_exception_ptr(WindowClosed()));
    }

    void run() {
        ran_ = true;
        {
            const std::lock_guard lock(pending_->state->mutex);
            if (pending_->state->closed) {
                pending_->stage = Stage::Done;
                pending_->error = std::make_exception_ptr(WindowClosed());
                pending_->state->changed.notify_all();
                return;
            }
            pending_->stage = Stage::Running;
        }
        std::exception_ptr error;
        try {
            job_();
        } catch (...) {
            error = std::current_exception();
        }
        finish(*pending_, error);
    }

  private:
    std::shared_ptr<Pending> pending_;
    std::function<void()> job_;
    bool ran_ = false;
};

void close_state(UiBridge::State& state) {
    const std::lock_guard lock(state.mutex);
    state.closed = true;
    state.changed.notify_all();
}

void throw_if_closed(UiBridge::State& state) {
    const std::lock_guard lock(state.mutex);
    if (state.closed)
        throw WindowClosed();
}

} // namespace

UiBridge::UiBridge(QObject* ui_context)
    : state_(std::make_shared<State>()), receiver_(std::make_unique<QObject>()),
      ui_thread_(ui_context->thread()) {
    receiver_->setObjectName(QStringLiteral("ui_bridge"));
    // Whoever owns the window may destroy it before closing the bridge; a
    // worker waiting then must not wait for a loop that may never run again.
    QObject::connect(ui_context, &QObject::destroyed, receiver_.get(),
                     [state = state_] { close_state(*state); });
}

UiBridge::~UiBridge() {
    close();
}

void UiBridge::close() {
    close_state(*state_);
}

void UiBridge::run(std::function<void()> job) {
    if (QThread::currentThread() == ui_thread_) {
        throw_if_closed(*state_);
        job(); // already on the UI thread: queuing would deadlock
        return;
    }
    throw_if_closed(*state_);
    auto pending = std::make_shared<Pending>();
    pending->state = state_;
    auto queued = std::make_shared<QueuedJob>(pending, std::move(job));
    QMetaObject::invokeMethod(
        receiver_.get(), [queued] { queued->run(); }, Qt::QueuedConnection);
    queued.reset(); // the queued copy alone decides whether the job was dropped

    std::unique_lock lock(state_->mutex);
    // A job already running keeps references into this stack frame, so it is
    // always waited for; a queued one is abandoned when the window closes.
    state_->changed.wait(lock, [&] {
        return pending->stage == Stage::Done || (state_->closed && pending->stage == Stage::Queued);
    });
    if (pending->stage != Stage::Done)
        throw WindowClosed();
    if (pending->error)
        std::rethrow_exception(pending->error);
}
