#pragma once
// Timed sequences: C++20 coroutines that the engine resumes after a wait.
//
//   platform::Sequence Door::Swing() {
//     co_await platform::Seconds(2);       // game time; does not advance at time scale 0
//     co_await platform::NextFrame();
//     co_await platform::Until([this] { return open; });
//   }
//   StartSequence(Swing());
//
// Rules: a sequence runs synchronously up to its first wait. `Seconds(s)` resumes
// in the first frame whose time reaches the intended wake time, never in the
// frame in which the wait began (`Seconds(0)` = next frame); consecutive timed
// waits chain from the intended wake time, so they do not drift. `NextFrame`,
// `Seconds`, `RealSeconds` and `Until` resume after the frame's OnUpdate and
// navigation; `EndOfFrame` after drawing. `Until` is first tested in the frame
// after the wait began. A sequence may `co_await` another Sequence, which then
// runs to its end first. Coroutine lambdas must not capture: the lambda object
// dies before the sequence does; use member functions or by-value parameters.
// A sequence re-reads its Refs after every wait.
//
// Our compiler (GCC 12) destroys the temporaries of a `co_await` expression a
// second time when a sequence is destroyed while suspended in it (its owner
// deactivated or destroyed). Write no temporary that owns something into the
// awaited expression — a lambda capturing a shared_ptr or a string, say; make
// the awaiter a named local first:
//   Until loaded([operation] { return operation->isDone; });
//   co_await loaded;
// Lambdas capturing only `this`, references or plain values are safe.

#include <functional>
#include <utility>

#include "platform/core/Coroutine.h"

namespace platform {

struct SequenceState;

namespace detail {
void SequenceFinished(SequenceState* state);
void SequenceFailed(SequenceState* state);
bool SequenceHasFailed(SequenceState* state);
// Out of line: a resume the compiler cannot see stays an ordinary call (at the
// end of a coroutine it would make it a tail call WebAssembly may not have).
void Resume(coro::coroutine_handle<> handle);
}  // namespace detail

class Sequence {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  struct promise_type {
    SequenceState* state = nullptr;
    coro::coroutine_handle<> parent;
    // Set while the parent's co_await runs this sequence up to its first wait.
    bool startingInline = false;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      void await_suspend(Handle finished) noexcept {
        promise_type& promise = finished.promise();
        if (promise.parent && !detail::SequenceHasFailed(promise.state)) {
          // Ended inside the parent's co_await: the parent goes on from there.
          if (promise.startingInline) return;
          // Ended after a wait: the parent goes on now. It may free this frame,
          // so nothing of it is touched after.
          detail::Resume(promise.parent);
          return;
        }
        detail::SequenceFinished(promise.state);
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { detail::SequenceFailed(state); }
  };

  Sequence() = default;
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }

  // Awaiting a nested sequence runs it first, up to its first wait; a parent
  // whose child ended there goes on without suspending. (Not symmetric
  // transfer: WebAssembly has no tail calls without a feature few browsers had.)
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  bool await_suspend(Handle parent) {
    promise_type& child = handle_.promise();
    child.state = parent.promise().state;
    child.parent = parent;
    child.startingInline = true;
    detail::Resume(handle_);
    if (handle_.done()) return detail::SequenceHasFailed(child.state);
    child.startingInline = false;
    return true;
  }
  void await_resume() const noexcept {}

 private:
  friend class World;
  explicit Sequence(Handle handle) : handle_(handle) {}
  Handle handle_;
};

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, Until };

namespace detail {
void BeginWait(Sequence::Handle waiting, WaitKind kind, double seconds, std::function<bool()> predicate);
}

struct Seconds {
  explicit Seconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { detail::BeginWait(h, WaitKind::Seconds, seconds, {}); }
  void await_resume() const noexcept {}
};

/// Unscaled (real) seconds: runs on while the time scale is 0.
struct RealSeconds {
  explicit RealSeconds(double s) : seconds(s) {}
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { detail::BeginWait(h, WaitKind::RealSeconds, seconds, {}); }
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { detail::BeginWait(h, WaitKind::NextFrame, 0, {}); }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { detail::BeginWait(h, WaitKind::EndOfFrame, 0, {}); }
  void await_resume() const noexcept {}
};

struct Until {
  explicit Until(std::function<bool()> p) : predicate(std::move(p)) {}
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) { detail::BeginWait(h, WaitKind::Until, 0, std::move(predicate)); }
  void await_resume() const noexcept {}
};

}  // namespace platform
