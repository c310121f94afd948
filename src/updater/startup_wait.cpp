#include "startup_wait.h"

#include "common/bridge.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

bool is_user_input(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

} // namespace

StartupWait::StartupWait(const QWidget& window) : window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
}

StartupWait::~StartupWait() {
    QCoreApplication::instance()->removeEventFilter(this);
}

void StartupWait::handle_events() const {
    // All of them, input included: Qt would otherwise keep the input it
    // leaves out for the event loop, and a click made now would choose the
    // tile that lies there later. The filter drops it instead.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (!window_.isVisible())
        throw WindowClosed();
}

bool StartupWait::eventFilter(QObject* /*watched*/, QEvent* event) {
    return is_user_input(event->type());
}
