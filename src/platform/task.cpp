#include <spdlog/spdlog.h>

#include <exception>

#include "engine.hpp"
#include "task_internal.hpp"

namespace bg {

void Task::promise_type::unhandled_exception() {
  // A task that throws ends there; the frame loop goes on.
  try {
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

void WebRequest::await_suspend(std::coroutine_handle<>) const {
  Engine& e = Engine::current();
  TaskWait& w = e.currentWait();
  w.kind = TaskWait::Kind::Web;
  w.webDone = false;
  trace().emit("request", url);
  TaskWait* target = &w;  // lives in the RunningTask; the request is cancelled before it goes
  std::string u = url;
  w.webId = e.web().start(url, kind, [target, u](const WebResult& r) {
    target->webResult = r;
    target->webDone = true;
    target->webId = 0;
    trace().emit("response", u + (r.ok ? " ok" : " error " + r.error));
  });
}

WebResult WebRequest::await_resume() const { return Engine::current().currentWait().webResult; }

bool WaitLoad::await_ready() const noexcept { return !load || load->isDone(); }

void WaitLoad::await_suspend(std::coroutine_handle<>) const {
  TaskWait& w = Engine::current().currentWait();
  w.kind = TaskWait::Kind::Load;
  w.load = load;
}

}  // namespace bg
