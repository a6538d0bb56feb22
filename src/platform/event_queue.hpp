#pragma once
// The analytics queue: design events wait here, in a SQLite file of their own in the data folder,
// until the sender has delivered them. Each append is committed before it returns, so an event is
// not lost to a crash; the sender removes only the events the server acknowledged. A damaged file
// is moved aside as "<file>.damaged-<n>" (logged "event queue damaged, moved aside: <path> ...")
// and an empty queue starts.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace bg {

struct QueuedEvent {
  long long id = 0;      // increases with every append and is never given out again
  std::string name;
  long long timeMs = 0;  // wall clock when appended, milliseconds since the Unix epoch
};

class EventQueue {
 public:
  // An empty path keeps the queue in memory (tests).
  explicit EventQueue(const std::filesystem::path& file);
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Returns the new event's id, 0 when it could not be stored (logged).
  long long append(const std::string& name);
  // The oldest events first, at most maxCount of them; they stay queued until removed.
  std::vector<QueuedEvent> peekBatch(std::size_t maxCount) const;
  // Drops the events with these ids; ids no longer queued are ignored.
  void remove(const std::vector<long long>& ids);
  std::size_t size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace bg
