/*
 * Runs coroutines for the engine and records what each one waits for. An awaiter's await_suspend
 * writes the wait into the running task's TaskWait, reached through currentTask_; taskReady tests
 * that record, and resumeTask continues the frame. A finished or stopped task loses its frame in
 * destroyTaskFrame but keeps its tasks_ entry, marked dead. Request URLs and load pointers travel
 * through the slot tables from an awaiter's constructor until the wait begins.
 */
#include <spdlog/spdlog.h>

#include <exception>
#include <map>

#include "engine.hpp"
#include "task_internal.hpp"

namespace bg {

void Task::promise_type::unhandled_exception() {
  // A task that throws ends there; the frame loop goes on.
  try {
    // Rethrowing gives access to the exception's text. Since nothing leaves this function, the
    // coroutine goes on to its final suspend, where done() is true and resumeTask frees it.
    throw;
  } catch (const std::exception& e) {
    logError(std::string("task stopped by an exception: ") + e.what());
  } catch (...) {
    logError("task stopped by an unknown exception");
  }
}

bool taskReady(const RunningTask& t, const Engine& engine) {
  switch (t.wait.kind) {
    case TaskWait::Kind::None: return true;
    // The slack lets a due time that rounding left just above the clock count as reached: due
    // 1.5000004 passes at 1.5.
    case TaskWait::Kind::Seconds: return t.wait.due <= engine.time() + 1e-6;
    case TaskWait::Kind::Frame: return engine.frameCount() >= t.wait.frame;
    case TaskWait::Kind::Web: return t.wait.webDone;
    case TaskWait::Kind::Load: return !t.wait.load || t.wait.load->isDone();
  }
  return true;
}

void destroyTaskFrame(RunningTask& t, Engine& engine) {
  if (t.wait.kind == TaskWait::Kind::Web && !t.wait.webDone && t.wait.webId) engine.web().cancel(t.wait.webId);
  t.wait.webId = 0;
  if (t.frame) t.frame.destroy();
  t.frame = nullptr;
  t.dead = true;
}

void Engine::startTask(Component* c, Task task) {
  // On this early return the Task parameter still owns the frame and destroys it before its body
  // has run a step.
  if (!c || !c->isLive()) {
    logError("a task cannot start on an inactive object");
    return;
  }
  auto t = std::make_unique<RunningTask>();
  t->owner = c->handle();
  t->frame = task.release();
  RunningTask& ref = *t;
  tasks_.push_back(std::move(t));
  resumeTask(ref);  // runs to its first wait at once
}

void Engine::resumeTask(RunningTask& t) {
  // A running task can start another, which nests this call; putting the outer task back lets its
  // next co_await find its own wait.
  RunningTask* saved = currentTask_;
  currentTask_ = &t;
  t.running = true;
  t.frame.resume();
  t.running = false;
  currentTask_ = saved;
  if (t.dead || t.frame.done()) destroyTaskFrame(t, *this);
}

void Engine::stopTasks(Component* c) {
  for (auto& t : tasks_) {
    if (t->dead || t->owner != c->handle()) continue;
    // Destroying a coroutine that is not suspended is undefined, so a task stopped from inside its
    // own run is only marked, and resumeTask frees it after resume() returns.
    if (t->running) t->dead = true;  // destroyed once it suspends
    else destroyTaskFrame(*t, *this);
  }
}

int Engine::tasksRunning() const {
  int n = 0;
  for (auto& t : tasks_) n += t->dead ? 0 : 1;
  return n;
}

TaskWait& Engine::currentWait() {
  static TaskWait nowhere;
  if (!currentTask_) {
    logError("co_await outside a task");
    return nowhere;
  }
  return currentTask_->wait;
}

void WaitSeconds::await_suspend(std::coroutine_handle<>) const {
  Engine& e = Engine::current();
  TaskWait& w = e.currentWait();
  w.kind = TaskWait::Kind::Seconds;
  w.due = e.time() + seconds;
}

void NextFrame::await_suspend(std::coroutine_handle<>) const {
  Engine& e = Engine::current();
  TaskWait& w = e.currentWait();
  w.kind = TaskWait::Kind::Frame;
  w.frame = e.frameCount() + 1;
}

namespace {
// Payloads of awaiters between construction and suspension (see task.hpp).
template <class T>
class SlotTable {
 public:
  std::uint64_t put(T value) {
    table_.emplace(++next_, std::move(value));
    return next_;
  }
  T take(std::uint64_t slot) {
    auto it = table_.find(slot);
    if (it == table_.end()) return T{};
    T v = std::move(it->second);
    table_.erase(it);
    return v;
  }
  const T* peek(std::uint64_t slot) const {
    auto it = table_.find(slot);
    return it == table_.end() ? nullptr : &it->second;
  }

 private:
  std::uint64_t next_ = 0;
  std::map<std::uint64_t, T> table_;
};
SlotTable<std::string>& urls() {
  static SlotTable<std::string> t;
  return t;
}
SlotTable<std::shared_ptr<AsyncLoad>>& loads() {
  static SlotTable<std::shared_ptr<AsyncLoad>> t;
  return t;
}
}  // namespace

WebRequest::WebRequest(std::string url, WebKind kind) : slot_(urls().put(std::move(url))), kind_(kind) {}

void WebRequest::await_suspend(std::coroutine_handle<>) const {
  Engine& e = Engine::current();
  TaskWait& w = e.currentWait();
  w.kind = TaskWait::Kind::Web;
  w.webDone = false;
  std::string url = urls().take(slot_);
  trace().emit("request", url);
  TaskWait* target = &w;  // lives in the RunningTask; the request is cancelled before it goes
  w.webId = e.web().start(url, kind_, [target, url](const WebResult& r) {
    target->webResult = r;
    target->webDone = true;
    target->webId = 0;
    trace().emit("response", url + (r.ok ? " ok" : " error " + r.error));
  });
}

// resumeTask sets currentTask_ before it resumes the frame, so currentWait() here is the record
// the callback filled.
WebResult WebRequest::await_resume() const { return Engine::current().currentWait().webResult; }

WaitLoad::WaitLoad(std::shared_ptr<AsyncLoad> load) : slot_(loads().put(std::move(load))) {}

bool WaitLoad::await_ready() const noexcept {
  const auto* l = loads().peek(slot_);
  bool ready = !l || !*l || (*l)->isDone();
  // When this returns true, await_suspend does not run, so the slot has to be emptied here or its
  // entry would stay in the table.
  if (ready) loads().take(slot_);
  return ready;
}

void WaitLoad::await_suspend(std::coroutine_handle<>) const {
  TaskWait& w = Engine::current().currentWait();
  w.kind = TaskWait::Kind::Load;
  w.load = loads().take(slot_);
}

}  // namespace bg
