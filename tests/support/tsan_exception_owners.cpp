// Linked into the tests only when they are built with ThreadSanitizer. An
// exception caught on one thread and rethrown on another (the UiBridge hands
// a job's failure to its worker so) has owners on both threads: exception_ptr
// copies and active handlers, counted with atomics inside libstdc++, which is
// not built with ThreadSanitizer. The last owner frees the exception, and
// whatever another owner read of it earlier looks raced. Here each owner that
// lets go releases the exception and acquires it, as the count's
// acquire-release decrement does, so the last one frees it after all of them.
#include <dlfcn.h>
#include <exception>
#include <sanitizer/tsan_interface.h>

namespace {

template <typename F> F next_definition(const char* symbol) {
    auto* found = reinterpret_cast<F>(dlsym(RTLD_NEXT, symbol));
    if (found == nullptr)
        std::terminate(); // no libstdc++ to hand on to: nothing sound to do
    return found;
}

void letting_go(void* exception) {
    __tsan_release(exception);
    __tsan_acquire(exception);
}

} // namespace

// An exception_ptr that goes (a copy destroyed or reassigned).
void std::__exception_ptr::exception_ptr::_M_release() noexcept {
    using Release = void (*)(exception_ptr*);
    static const auto next =
        next_definition<Release>("_ZNSt15__exception_ptr13exception_ptr10_M_releaseEv");
    if (_M_exception_object != nullptr)
        letting_go(_M_exception_object);
    next(this);
}

// A handler that ends, also of an exception rethrown from an exception_ptr.
extern "C" void __cxa_end_catch() {
    using EndCatch = void (*)();
    static const auto next = next_definition<EndCatch>("__cxa_end_catch");
    if (const std::exception_ptr caught = std::current_exception())
        // exception_ptr is one pointer: the exception its owners share.
        letting_go(*reinterpret_cast<void* const*>(&caught));
    next();
}
