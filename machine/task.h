#pragma once
// The program's waits. Every function on the way to a wait (a key read that finds
// nothing, line input, a key wait) is a coroutine that returns a Task and is awaited by
// its caller. At a wait the whole chain is suspended and control goes back to the host
// (the window's loop, the page's event handlers, a test); the host resumes the chain
// when the input or the frame it waited for has come. An exception (ProgramEnd, a
// FileError) goes from a task to the one awaiting it as from a called function.
#if __has_include(<coroutine>)
#include <coroutine>
namespace qor::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace qor::coro
#else
// Emscripten 3.1's C++ library keeps coroutines in its experimental header only.
#include <experimental/coroutine>
namespace qor::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace qor::coro
#endif
#include <exception>
#include <optional>
#include <utility>

namespace qor {

template <class T = void>
class Task;

namespace task_detail {

// The task whose awaited task has just ended after a wait: the host's resume runs it
// next. Going back to the host first keeps the stack as deep as the chain of tasks,
// however often a task loops over awaits, with no need of tail calls.
inline coro::coroutine_handle<> runNext;

struct PromiseBase {
  std::exception_ptr error;
  coro::coroutine_handle<> caller;  // the task awaiting this one
  bool callerSuspended = false;     // this task waited, so its caller is suspended

  coro::suspend_always initial_suspend() noexcept { return {}; }
  struct Final {
    bool await_ready() noexcept { return false; }
    template <class Promise>
    void await_suspend(coro::coroutine_handle<Promise> self) noexcept {
      const PromiseBase& p = self.promise();
      if (p.callerSuspended) runNext = p.caller;
    }
    void await_resume() noexcept {}
  };
  Final final_suspend() noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }
  void rethrow() const {
    if (error) std::rethrow_exception(error);
  }
};

}  // namespace task_detail

// The host's resume of a task suspended at a wait: runs it, and every task that goes on
// once it has ended, until the next wait or the end.
inline void resumeTasks(coro::coroutine_handle<> handle) {
  while (handle) {
    handle.resume();
    handle = std::exchange(task_detail::runNext, nullptr);
  }
}

namespace task_detail {

template <class T>
struct Promise : PromiseBase {
  std::optional<T> value;
  Task<T> get_return_object();
  template <class V>
  void return_value(V&& v) {
    value.emplace(std::forward<V>(v));
  }
  T result() {
    rethrow();
    return std::move(*value);
  }
};

template <>
struct Promise<void> : PromiseBase {
  Task<void> get_return_object();
  void return_void() noexcept {}
  void result() const { rethrow(); }
};

}  // namespace task_detail

// A piece of the program that may wait. It starts when it is awaited (or started by
// the host) and runs until it waits or ends.
template <class T>
class [[nodiscard]] Task {
 public:
  using promise_type = task_detail::Promise<T>;
  using Handle = coro::coroutine_handle<promise_type>;

  explicit Task(Handle handle) : handle_(handle) {}
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  // Awaited by another task: runs now, and the caller goes on at once when this ends
  // without waiting.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(coro::coroutine_handle<> caller) {
    promise_type& p = handle_.promise();
    p.caller = caller;
    handle_.resume();
    if (handle_.done()) return false;
    p.callerSuspended = true;
    return true;
  }
  T await_resume() { return handle_.promise().result(); }

  // The host's side of the outermost task: start it, see whether it has ended, and
  // take its result (or its exception).
  void start() { resumeTasks(handle_); }
  bool done() const { return handle_.done(); }
  T result() { return handle_.promise().result(); }

 private:
  Handle handle_;
};

template <class T>
Task<T> task_detail::Promise<T>::get_return_object() {
  return Task<T>(Task<T>::Handle::from_promise(*this));
}

inline Task<void> task_detail::Promise<void>::get_return_object() {
  return Task<void>(Task<void>::Handle::from_promise(*this));
}

// A task that awaits what it is given: lets a host run any awaitable to its end.
template <class Awaitable>
auto awaiting(Awaitable awaitable) -> Task<decltype(awaitable.await_resume())> {
  co_return co_await awaitable;
}

}  // namespace qor
