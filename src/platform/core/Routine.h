#pragma once
// Routines: C++20 coroutines that run on a behaviour and wait in game time.
//
//   Routine Blink(Renderer& r) {
//       for (;;) { r.visible = !r.visible; co_await Wait{0.5f}; }
//   }
//   StartRoutine(Blink(renderer));
//
// A Routine value is made without running; StartRoutine on any behaviour hands
// it to the world's scheduler and runs it at once up to its first wait. The
// routine ends when its body returns, when StopRoutine/StopAllRoutines is
// called, or when the behaviour's object is deactivated or destroyed
// (disabling only the behaviour does not end it). An exception a routine
// throws ends it and passes on as one thrown by a callback does: out of
// StartRoutine when it is thrown before the first wait, else out of the
// world's step (docs/errors.md).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

/// What a suspended routine is waiting for.
struct RoutineWait {
    enum class Kind { None, Seconds, NextFrame, NextPhysicsStep };
    Kind kind = Kind::None;
    double wakeTime = 0.0;    ///< scaled game time at which a Seconds wait ends
    uint64_t startFrame = 0;  ///< frame in which the wait began; a wait always ends in a later frame
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// True while this value still holds a routine that has not been started.
    bool valid() const { return static_cast<bool>(handle_); }
    /// Gives up ownership (the scheduler takes it).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_{};
};

/// Names a started routine so that it can be stopped on its own.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

namespace detail {
// Fills in the wait of the suspending routine; defined by the world.
void BeginWait(RoutineWait& wait, RoutineWait::Kind kind, double seconds);
}  // namespace detail

/// Waits `seconds` of scaled game time. Even a zero wait ends in a later frame.
struct Wait {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h.promise().wait, RoutineWait::Kind::Seconds, seconds);
    }
    void await_resume() const noexcept {}
};

/// Waits until the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h.promise().wait, RoutineWait::Kind::NextFrame, 0.0);
    }
    void await_resume() const noexcept {}
};

/// Waits until just after the next fixed physics step has been simulated.
struct NextPhysicsStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        detail::BeginWait(h.promise().wait, RoutineWait::Kind::NextPhysicsStep, 0.0);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
