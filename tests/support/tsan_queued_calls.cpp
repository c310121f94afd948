// Linked into the tests only when they are built with ThreadSanitizer. Qt is
// not built with it, so the lock with which Qt hands a queued call to another
// thread's event loop is invisible to it, and whatever the call carries looks
// raced. Here the program's queued calls pass through a wrapper: the sender
// releases it before Qt queues it, the receiving thread acquires it before
// the call runs, which is the order Qt's own lock guarantees. Qt's count of
// the call's references is just as invisible, so the thread that destroys
// the call acquires what the one that ran it released.
#include <QObject>
#include <dlfcn.h>
#include <sanitizer/tsan_interface.h>
#include <stdexcept>

namespace {

class Announced : public QtPrivate::QSlotObjectBase {
  public:
    explicit Announced(QSlotObjectBase* call) : QSlotObjectBase(&impl), call_(call) {}

  private:
    static void impl(int which, QSlotObjectBase* self, QObject* receiver, void** args, bool* ret) {
        auto* announced = static_cast<Announced*>(self);
        __tsan_acquire(announced); // a call dropped unrun is destroyed just as well
        switch (which) {
        case Destroy:
            announced->call_->destroyIfLastRef();
            delete announced;
            break;
        case Call:
            announced->call_->call(receiver, args);
            // Qt may drop its last reference on the sending thread.
            __tsan_release(announced);
            break;
        case Compare:
            *ret = announced->call_->compare(args);
            break;
        default:
            break;
        }
    }

    QSlotObjectBase* call_;
};

using InvokeMethodImpl = bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);

InvokeMethodImpl qt_invoke_method_impl() {
    static const auto qt = reinterpret_cast<InvokeMethodImpl>(
        dlsym(RTLD_NEXT, "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBase"
                         "EN2Qt14ConnectionTypeEPv"));
    if (qt == nullptr)
        throw std::logic_error("Qt's QMetaObject::invokeMethodImpl is not to be found");
    return qt;
}

} // namespace

bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot,
                                   Qt::ConnectionType type, void* ret) {
    auto* announced = new Announced(slot);
    __tsan_release(announced);
    return qt_invoke_method_impl()(object, announced, type, ret);
}
