#pragma once
// The engine's record of a running task (not part of the public engine API).
#include "engine.hpp"
#include "task.hpp"

namespace bg {

struct RunningTask {
  Handle owner;
  Task::Handle frame;
  TaskWait wait;
  bool running = false;  // inside resume() right now
  bool dead = false;     // stopped or finished; removed after the task phase
};

bool taskReady(const RunningTask& t, const Engine& engine);
// Destroys the coroutine frame and cancels the web request it waits for.
void destroyTaskFrame(RunningTask& t, Engine& engine);

}  // namespace bg
