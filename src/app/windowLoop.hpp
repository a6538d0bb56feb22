#pragma once
#include <chrono>
#include <set>
#include <string>

namespace bg {
class Engine;
class GameApp;

// `--log-startup`: one line on standard error when each scene is first in place and when its
// first frame is on screen, in milliseconds from `start` (taken as the program's statics are
// set up, so only the dynamic loader's work comes before it).
class StartupLog {
 public:
  explicit StartupLog(std::chrono::steady_clock::time_point start) : start_(start) {}
  // Notes every scene that replaces the previous one, the first included.
  void watch(Engine& engine);
  // After a frame that showed `scene` (the scene active when the frame began).
  void frameShown(const std::string& scene);
  // "startup: WHAT after N ms".
  void note(const std::string& what);

 private:
  std::chrono::steady_clock::time_point start_;
  std::set<std::string> inPlace_, shown_;
};

// Runs the game in a desktop window until it is closed or the game quits. Returns the exit
// status. With `slowFrameMs` > 0 each frame whose own work (the wait for the display excluded)
// takes longer is printed on standard error.
int runWindow(GameApp& app, bool traceOn, StartupLog* startup = nullptr, double slowFrameMs = 0);
}  // namespace bg
