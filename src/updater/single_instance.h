// One updater at a time on this computer, whoever starts it: the device is
// the machine's, and two programs writing it at once leave it broken. The
// first start holds a lock that the system drops when the process ends, so
// that a crashed or killed updater never locks anyone out; a later start of
// the same user's asks it to bring its window to the front, and ends.
//
// Linux: a local server in the abstract socket namespace is the lock and
// the channel. It has no file, so neither a stale lock nor /tmp's sticky bit
// (another user's lock file can be neither removed nor, under
// fs.protected_regular, opened with O_CREAT) can stand in anyone's way, and
// it is one name for all users; the peer's credentials tell whose it is.
// Windows: a named mutex in the Global namespace is the lock, for every
// session; a local server (a named pipe) of the user's own is the channel.
#pragma once

#include <QLocalServer>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

class SingleInstance {
  public:
    // Takes the lock named by `key`, or finds that another updater holds it.
    explicit SingleInstance(const QString& key);
    ~SingleInstance() = default;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Whether this is the one running updater.
    [[nodiscard]] bool first() const { return first_; }

    // A later start: asks the running updater, when it is this user's, to
    // bring its window to the front. False when it could not be asked (it is
    // another user's, or it does not answer).
    [[nodiscard]] bool ask_to_raise() const;

    // The first: `raise` runs on the UI thread at each later start of this
    // user's, also for a start that came before this call.
    void on_raise(std::function<void()> raise);

  private:
    void serve_pending();

    QString key_;
    bool first_ = false;
#ifdef Q_OS_WIN
    struct CloseHandle {
        void operator()(void* handle) const;
    };
    std::unique_ptr<void, CloseHandle> mutex_; // the lock
#endif
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> raise_;
};

// Shows `window`, restored, in front, with the keyboard, as far as the
// window system lets another process's request through.
void bring_to_front(QWidget& window);

// The box of a start that found another updater it could not ask.
void show_already_running();
