// Timed sequences: C++20 coroutines that a component starts and the runtime resumes.
//
//   Sequence Example() {
//     log("start");
//     co_await seconds(0.5f);   // resumes in the first frame at least 0.5 s later
//     co_await frames(1);       // resumes in the next frame, after tick
//     co_await endOfFrame();    // resumes at the end of this frame, after the overlay
//   }
//
// Write sequences as member functions taking their parameters by value: a lambda's
// captures do not live as long as the coroutine.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace anatome {

enum class WaitKind { None, Frames, Seconds, EndOfFrame };

struct WaitRequest {
  WaitKind kind = WaitKind::None;
  int frames = 0;
  double seconds = 0.0;
};

class Sequence {
 public:
  struct promise_type {
    WaitRequest wait;
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Sequence& operator=(Sequence&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Runs up to the next wait; rethrows what the step threw.
  void resume() {
    handle_.resume();
    if (auto error = std::exchange(handle_.promise().error, nullptr)) std::rethrow_exception(error);
  }
  const WaitRequest& wait() const { return handle_.promise().wait; }

 private:
  void reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

struct WaitAwaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = request; }
  void await_resume() const noexcept {}
};

// Waits `count` frames (at least one).
inline WaitAwaiter frames(int count = 1) {
  return {{WaitKind::Frames, count < 1 ? 1 : count, 0.0}};
}
// Waits until `s` seconds of scene time have passed (at least until the next frame).
inline WaitAwaiter seconds(double s) { return {{WaitKind::Seconds, 0, s}}; }
// Waits for the end of the current frame (after rendering and the overlay).
inline WaitAwaiter endOfFrame() { return {{WaitKind::EndOfFrame, 0, 0.0}}; }

}  // namespace anatome
