/*
 * Traces each design event, then appends it to the queue and calls the hook only on a nonzero
 * result.
 */
#include "analytics.hpp"

#include "event_queue.hpp"
#include "trace.hpp"

namespace bg {

void Analytics::initialize() {
  initialized_ = true;
  ++initCount_;
}

void Analytics::designEvent(const std::string& name) {
  trace().emit("event", name);
  if (queue_ && queue_->append(name) != 0 && queued) queued();
}

}  // namespace bg
