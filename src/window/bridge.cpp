#include "bridge.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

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

// The job as queued to the UI thread. If Qt drops it unrun (its context
// object was destroyed), the destructor still releases the waiting worker.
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

} // namespace

UiBridge::UiBridge(QObject* ui_context)
    : state_(std::make_shared<State>()), context_(ui_context), ui_thread_(ui_context->thread()) {}

UiBridge::~UiBridge() {
    close();
}

void UiBridge::close() {
    const std::lock_guard lock(state_->mutex);
    state_->closed = true;
    state_->changed.notify_all();
}

bool UiBridge::closed() const {
    const std::lock_guard lock(state_->mutex);
    return state_->closed;
}

void UiBridge::run(std::function<void()> job) {
    if (QThread::currentThread() == ui_thread_) {
        job(); // already on the UI thread: queuing would deadlock
        return;
    }
    auto pending = std::make_shared<Pending>();
    pending->state = state_;
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->closed)
            throw WindowClosed();
    }
    auto queued = std::make_shared<QueuedJob>(pending, std::move(job));
    QMetaObject::invokeMethod(
        context_, [queued] { queued->run(); }, Qt::QueuedConnection);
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
