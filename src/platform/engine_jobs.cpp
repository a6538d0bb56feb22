// Work handed to worker threads by components, and its results landing on the frame thread.
#include <chrono>
#include <exception>

#include "engine.hpp"

namespace bg {

void Engine::runInBackground(const Component& owner, std::function<std::function<void()>()> work) {
  if (!workInBackground) {
    std::function<void()> done;
    try {
      done = work();
    } catch (const std::exception& e) {
      logError(owner.gameObject().path() + ": background work failed: " + e.what());
      return;
    }
    if (done) done();
    return;
  }
  backgroundJobs_.push_back({owner.handle(), std::async(std::launch::async, std::move(work))});
}

void Engine::landBackgroundWork() {
  // Taken out of the list first: a result may start more work.
  std::vector<BackgroundJob> ready;
  for (auto it = backgroundJobs_.begin(); it != backgroundJobs_.end();) {
    if (it->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      ready.push_back(std::move(*it));
      it = backgroundJobs_.erase(it);
    } else {
      ++it;
    }
  }
  for (BackgroundJob& job : ready) {
    std::function<void()> done;
    try {
      done = job.result.get();
    } catch (const std::exception& e) {
      logError(std::string("background work failed: ") + e.what());
      continue;
    }
    if (done && HandleTable::resolve(job.owner)) done();
  }
}

void Engine::waitForBackgroundWork() {
  for (BackgroundJob& job : backgroundJobs_) job.result.wait();
}

}  // namespace bg
