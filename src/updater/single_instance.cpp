#include "single_instance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QThread>
#include <QWidget>
#include <chrono>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

// A start that comes just after the first finds the lock before the
// channel is up; it tries for this long.
constexpr auto CONNECT_LIMIT = 3s;
constexpr unsigned long CONNECT_RETRY_MS = 100;
const QByteArray RAISE = "raise\n";

#ifdef Q_OS_WIN
// The user's own pipe: the lock is for all, the window only for its user.
QString channel_name(const QString& key) {
    return key + QLatin1Char('-') + qEnvironmentVariable("USERDOMAIN") + QLatin1Char('-') +
           qEnvironmentVariable("USERNAME");
}
constexpr auto SERVER_OPTIONS = QLocalServer::NoOptions;
constexpr auto SOCKET_OPTIONS = QLocalSocket::NoOptions;
#else
QString channel_name(const QString& key) {
    return key;
}
constexpr auto SERVER_OPTIONS = QLocalServer::AbstractNamespaceOption;
constexpr auto SOCKET_OPTIONS = QLocalSocket::AbstractNamespaceOption;

// The user at the other end of a connected local socket.
bool same_user(qintptr descriptor) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == getuid();
}
#endif

} // namespace

SingleInstance::SingleInstance(const QString& key) : key_(key) {
#ifdef Q_OS_WIN
    // Held by a process of another user, the mutex cannot even be opened.
    mutex_.reset(CreateMutexW(
        nullptr, FALSE, reinterpret_cast<LPCWSTR>((QStringLiteral("Global\\") + key).utf16())));
    first_ = mutex_ && GetLastError() != ERROR_ALREADY_EXISTS;
    if (!first_)
        return;
#endif
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(SERVER_OPTIONS);
    const bool listening = server_->listen(channel_name(key));
#ifndef Q_OS_WIN
    first_ = listening;
#endif
    if (!listening)
        server_.reset();
}

#ifdef Q_OS_WIN
void SingleInstance::CloseHandle::operator()(void* handle) const {
    ::CloseHandle(handle);
}
#endif

bool SingleInstance::ask_to_raise() const {
#ifdef Q_OS_WIN
    // Windows lets the process that the user just started hand its right to
    // come to the front on.
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    const QDeadlineTimer deadline(CONNECT_LIMIT);
    QLocalSocket socket;
    socket.setSocketOptions(SOCKET_OPTIONS);
    for (;;) {
        socket.connectToServer(channel_name(key_));
        if (socket.waitForConnected(int(deadline.remainingTime())))
            break;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(CONNECT_RETRY_MS);
    }
#ifndef Q_OS_WIN
    if (!same_user(socket.socketDescriptor()))
        return false;
#endif
    socket.write(RAISE);
    return socket.waitForBytesWritten(int(deadline.remainingTime()));
}

void SingleInstance::on_raise(std::function<void()> raise) {
    raise_ = std::move(raise);
    if (!server_)
        return;
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                     [this] { serve_pending(); });
    serve_pending();
}

void SingleInstance::serve_pending() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
#ifndef Q_OS_WIN
        // Anyone may connect to an abstract socket: only this user's starts
        // bring the window up.
        if (!same_user(socket->socketDescriptor())) {
            socket->disconnectFromServer();
            continue;
        }
#endif
        const auto read = [this, socket] {
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == RAISE && raise_)
                raise_();
            socket->disconnectFromServer();
        };
        QObject::connect(socket, &QLocalSocket::readyRead, socket, read);
        read();
    }
}

void bring_to_front(QWidget& window) {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
}

void show_already_running() {
    QMessageBox box(QMessageBox::Information,
                    QCoreApplication::translate("UpdaterWindow", "Korvane Firmware Updater"),
                    QCoreApplication::translate("SingleInstance", "The updater is already running"),
                    QMessageBox::Ok);
    box.setInformativeText(QCoreApplication::translate(
        "SingleInstance", "Only one updater at a time can use the device. It may be running for "
                          "another user of this computer."));
    box.exec();
}
