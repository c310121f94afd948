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
#include <string>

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

template <typename F> F next_definition(const char* symbol) {
    auto* found = reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
    if (found == nullptr)
        throw std::logic_error(std::string("Qt's ") + symbol + " is not to be found");
    return found;
}

} // namespace

#if QT_VERSION < QT_VERSION_CHECK(6, 7, 0)

// How QMetaObject::invokeMethod() queues a functor before Qt 6.7.
bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot,
                                   Qt::ConnectionType type, void* ret) {
    using Impl = bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*);
    static const auto qt = next_definition<Impl>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBase"
        "EN2Qt14ConnectionTypeEPv");
    auto* announced = new Announced(slot);
    __tsan_release(announced);
    return qt(object, announced, type, ret);
}

#else

// From Qt 6.7 on, a functor and its arguments are queued through this
// overload; the one above is declared only inside Qt, for programs built
// against an older one. The arguments are Qt's, copied into its event.
bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot,
                                   Qt::ConnectionType type, qsizetype count,
                                   const void* const* params, const char* const* names,
                                   const QtPrivate::QMetaTypeInterface* const* types) {
    using Impl = bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, qsizetype,
                          const void* const*, const char* const*,
                          const QtPrivate::QMetaTypeInterface* const*);
    static const auto qt = next_definition<Impl>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBase"
        "EN2Qt14ConnectionTypeExPKPKvPKPKcPKPKNS2_18QMetaTypeInterfaceE");
    auto* announced = new Announced(slot);
    __tsan_release(announced);
    return qt(object, announced, type, count, params, names, types);
}

#endif
