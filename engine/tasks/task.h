#pragma once
// Coroutine tasks owned by a behaviour:
//   Task Spawner::Run() { co_await WaitSeconds(0.5f); ...; co_await WaitFrames(1); }
//   StartTask(Run());
// A task starts at once and runs to its first wait; waits resume after the
// frame's Update. A task stops when its owner's object is deactivated or
// destroyed, or when it is stopped by its handle. Tasks may await tasks.
//
// GCC 12 destroys a non-trivial temporary twice inside `co_await`: bind a
// WaitUntil (which holds a std::function) to a named variable first:
//   WaitUntil ready{[&] { return done; }}; co_await ready;
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "engine/core/block_pool.h"

namespace Varnok::Engine {

class Task {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept {
      auto next = h.promise().continuation;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() noexcept {}
  };

  struct promise_type {
    Task get_return_object() { return Task(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    // Frames live in the block pool: components start tasks as they wake.
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Free(p, size); }
  };

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  ~Task() { Reset(); }

  // Awaiting a task runs it to completion inside the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept {
    handle_.promise().continuation = parent;
    return handle_;
  }
  void await_resume() {
    if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
  }

  Handle Release() { return std::exchange(handle_, nullptr); }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }
  Handle handle_;
};

// A handle to a started task; stopping a finished task does nothing.
struct TaskHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

struct WaitFrames {
  int frames;
  bool await_ready() const noexcept { return frames <= 0; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

// Game time: does not advance while the time scale is 0.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

struct WaitRealtime {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return condition(); }
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

}  // namespace Varnok::Engine
