#pragma once
// Design events: initialised once per run, each event traced as `event NAME` and kept in a
// durable queue until a collector has acknowledged it.
#include <functional>
#include <string>

namespace bg {

class EventQueue;

class Analytics {
 public:
  explicit Analytics(EventQueue* queue = nullptr) : queue_(queue) {}
  void initialize();
  bool initialized() const { return initialized_; }
  int initializeCount() const { return initCount_; }
  void designEvent(const std::string& name);
  // Called after an event reached the queue: the uploader's wake() goes here.
  std::function<void()> queued;

 private:
  EventQueue* queue_;
  bool initialized_ = false;
  int initCount_ = 0;
};

}  // namespace bg
