#pragma once
// The analytics queue: design events wait here, in a SQLite file of their own in the data folder,
// until the sender has delivered them. Each append is committed before it returns, so an event is
// not lost when the game is killed (as with the preference store, the flush to the disk happens
// in the background); the sender removes only the events the server acknowledged. A damaged file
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
  // The game's queue is written from the frame loop and never waits for the disk (it flushes on
  // a thread of its own); the sender, on its own thread, opens the same file beside it.
  enum class Opener { Game, Sender };
  // An empty path keeps the queue in memory (tests).
  explicit EventQueue(const std::filesystem::path& file, Opener opener = Opener::Game);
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
