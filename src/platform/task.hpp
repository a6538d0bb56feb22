#pragma once
// Sequenced tasks: C++20 coroutines started on a component. A task can co_await seconds of
// scene time, the next frame, a web request (it gets the result) or an asynchronous scene load.
// It resumes on the main thread in the frame's task phase and stops (is destroyed, cancelling
// any request it waits for) when its component's object is deactivated or destroyed.
#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>

#include "web.hpp"

namespace bg {

class AsyncLoad;

class Task {
 public:
  struct promise_type {
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : h_(h) {}
  Task(Task&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Task& operator=(Task&& o) noexcept {
    if (this != &o) { reset(); h_ = o.h_; o.h_ = nullptr; }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { reset(); }

  bool done() const { return !h_ || h_.done(); }
  Handle release() { auto h = h_; h_ = nullptr; return h; }

 private:
  void reset() { if (h_) h_.destroy(); h_ = nullptr; }
  Handle h_;
};

// What a suspended task waits for; filled by the awaiters below.
struct TaskWait {
  enum class Kind { None, Seconds, Frame, Web, Load } kind = Kind::None;
  double due = 0;
  std::uint64_t frame = 0;
  std::uint64_t webId = 0;
  bool webDone = false;
  WebResult webResult;
  std::shared_ptr<AsyncLoad> load;
};

// Awaiters. They reach the running task through the engine.
struct WaitSeconds {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const noexcept {}
};
// Awaiters are built with constructors and hold only trivially destructible members: GCC 12
// destroys the temporaries of a co_await expression twice, so text and shared pointers wait in a
// side table until the task suspends.
class WebRequest {
 public:
  WebRequest(std::string url, WebKind kind = WebKind::Text);
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const;
  WebResult await_resume() const;

 private:
  std::uint64_t slot_;
  WebKind kind_;
};
class WaitLoad {
 public:
  explicit WaitLoad(std::shared_ptr<AsyncLoad> load);
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<>) const;
  void await_resume() const noexcept {}

 private:
  std::uint64_t slot_;
};

}  // namespace bg
