#include "event_queue.hpp"

#include "sqlite_db.hpp"

#include <chrono>

namespace bg {

namespace {

// AUTOINCREMENT so an id is never reused after its event is removed: an acknowledgement that
// arrives late must not delete a newer event that got the same number.
const SqlSchema kEventSchema{
    "event queue",
    "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL,"
    " timeMs INTEGER NOT NULL)",
    "SELECT id, name, timeMs FROM events LIMIT 0",
};

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

struct EventQueue::Impl {
  Impl(const std::filesystem::path& file, Opener opener)
      : db(file, kEventSchema, opener == Opener::Game ? SqlUser::Game : SqlUser::Helper) {}
  SqliteDb db;
};

EventQueue::EventQueue(const std::filesystem::path& file, Opener opener) : impl_(std::make_unique<Impl>(file, opener)) {}
EventQueue::~EventQueue() = default;

long long EventQueue::append(const std::string& name) {
  std::vector<SqlRow> rows;
  if (!impl_->db.run("INSERT INTO events (name, timeMs) VALUES (?, ?) RETURNING id", {name, nowMs()}, &rows) ||
      rows.empty())
    return 0;
  const auto* id = std::get_if<long long>(&rows[0][0]);
  return id != nullptr ? *id : 0;
}

std::vector<QueuedEvent> EventQueue::peekBatch(std::size_t maxCount) const {
  std::vector<SqlRow> rows;
  impl_->db.run("SELECT id, name, timeMs FROM events ORDER BY id LIMIT ?", {static_cast<long long>(maxCount)},
                &rows);
  std::vector<QueuedEvent> out;
  for (const SqlRow& row : rows) {
    const auto* id = std::get_if<long long>(&row[0]);
    const auto* name = std::get_if<std::string>(&row[1]);
    const auto* time = std::get_if<long long>(&row[2]);
    if (id != nullptr && name != nullptr && time != nullptr) out.push_back({*id, *name, *time});
  }
  return out;
}

void EventQueue::remove(const std::vector<long long>& ids) {
  if (ids.empty()) return;
  // One statement, so a batch is acknowledged all at once or not at all. The ids are integers,
  // so writing them into the text is safe and avoids the bound-parameter limit.
  std::string sql = "DELETE FROM events WHERE id IN (";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i != 0) sql += ',';
    sql += std::to_string(ids[i]);
  }
  sql += ')';
  impl_->db.run(sql);
}

std::size_t EventQueue::size() const {
  std::vector<SqlRow> rows;
  impl_->db.run("SELECT count(*) FROM events", {}, &rows);
  if (rows.empty()) return 0;
  const auto* n = std::get_if<long long>(&rows[0][0]);
  return n != nullptr ? static_cast<std::size_t>(*n) : 0;
}

}  // namespace bg
