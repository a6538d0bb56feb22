#include "sqlite_db.hpp"

#include <sqlite3.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace bg {
namespace fs = std::filesystem;

// The Game connection's flusher (see the header). Its two connections take turns: one keeps a
// read transaction open on the log (the pin) so that nobody rewinds it, the other checkpoints.
class WalFlusher {
 public:
  WalFlusher(fs::path file, std::string label, SqlFlushTiming timing)
      : file_(std::move(file)), label_(std::move(label)), timing_(timing), thread_([this] { run(); }) {}
  ~WalFlusher() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  WalFlusher(const WalFlusher&) = delete;
  WalFlusher& operator=(const WalFlusher&) = delete;

  // From the game connection's commit hook. The flusher holds the mutex only to look at two
  // flags, never across a disk call, so this does not wait.
  void committed() {
    {
      std::lock_guard lock(mutex_);
      dirty_ = true;
    }
    wake_.notify_one();
  }
  long flushes() const { return flushes_; }

 private:
  void run() {
    if (!openConnections()) {
      spdlog::warn("{}: no background flush for {}; writes reach the disk when the store closes", label_,
                   file_.string());
      closeConnections();
      return;
    }
    // Until the first checkpoint nothing can rewind the log, so pinning a moment after the
    // game's first writes is early enough.
    if (beginRead(conn_[0])) pin_ = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || dirty_; });
      if (stopping_) break;
      // Lets the rest of a burst of writes come in first.
      if (wake_.wait_for(lock, timing_.delay, [&] { return stopping_; })) break;
      dirty_ = false;
      lock.unlock();
      flush();
      ++flushes_;
      lock.lock();
    }
    lock.unlock();
    // What is still unflushed gets there when the game's connection closes (it checkpoints).
    closeConnections();
  }

  void flush() {
    // After the log was let go, the commit that woke us started a new one: pin it again.
    if (pin_ < 0 && beginRead(conn_[0])) pin_ = 0;
    int log = 0, done = 0;
    if (!checkpoint(conn_[pin_ == 0 ? 1 : 0], log, done)) return;
    // The checkpoint stopped at the pin; commits came after it. Pin the newest state with the
    // free connection, let go of the old pin and copy the rest, which also fsyncs it all.
    if (done < log && pin_ >= 0) {
      const int older = pin_;
      if (beginRead(conn_[1 - older])) {
        endRead(conn_[older]);
        pin_ = 1 - older;
        if (!checkpoint(conn_[older], log, done)) return;
      }
    }
    if (log >= timing_.maxWalFrames && done == log && pin_ >= 0) {
      endRead(conn_[pin_]);
      pin_ = -1;
      spdlog::info("{}: the log of {} holds {} pages; letting it start over", label_, file_.string(), log);
    }
  }

  bool openConnections() {
    for (sqlite3*& c : conn_) {
      if (sqlite3_open_v2(file_.c_str(), &c, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return false;
      sqlite3_busy_timeout(c, 2000);
      // A connection finds out that the file is in WAL mode at its first read; a checkpoint
      // before that would do nothing.
      if (sqlite3_exec(c, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    }
    return true;
  }
  void closeConnections() {
    for (sqlite3*& c : conn_) {
      if (c != nullptr) sqlite3_close_v2(c);  // ends an open read transaction
      c = nullptr;
    }
  }

  // A passive checkpoint: takes no lock that the game's writes need.
  bool checkpoint(sqlite3* db, int& log, int& done) {
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
    if (rc == SQLITE_OK) return true;
    // Busy: another process's checkpoint is running; ours comes with the next commit.
    if (rc != SQLITE_BUSY && !warned_) spdlog::warn("{}: background flush failed: {}", label_, sqlite3_errmsg(db));
    warned_ = true;
    return false;
  }
  bool beginRead(sqlite3* db) {
    if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  static void endRead(sqlite3* db) { sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); }

  const fs::path file_;
  const std::string label_;
  const SqlFlushTiming timing_;
  // Flusher thread only.
  sqlite3* conn_[2] = {nullptr, nullptr};
  int pin_ = -1;  // the connection holding the read transaction, -1 for none
  bool warned_ = false;
  // Shared.
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool dirty_ = false;
  std::atomic<long> flushes_{0};
  std::thread thread_;  // last: starts once everything above is ready
};

namespace {

int onCommit(void* flusher, sqlite3*, const char*, int) {
  static_cast<WalFlusher*>(flusher)->committed();
  return SQLITE_OK;
}

bool isDamage(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string asText(const SqlValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
  return "";
}

// The damage report goes into a single log line.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// Keeps every earlier moved-aside file: the first "<file>.damaged-<n>" not taken yet.
fs::path freeDamagedName(const fs::path& file) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    fs::path candidate = file;
    candidate += ".damaged-" + std::to_string(n);
    if (!fs::exists(candidate, ec)) return candidate;
  }
}

}  // namespace

SqliteDb::SqliteDb(fs::path file, SqlSchema schema, SqlUser user, SqlFlushTiming timing)
    : file_(std::move(file)), schema_(std::move(schema)), user_(user), timing_(timing) {
  if (file_.empty()) {
    openMemory();
    return;
  }
  std::string reason;
  switch (openFile(reason)) {
    case OpenResult::Ok:
      startFlusher();
      return;
    case OpenResult::Damaged:
      recover(reason);
      return;
    case OpenResult::Failed:
      spdlog::error("{} cannot open {}: {}; keeping it in memory for this run", schema_.label,
                    file_.string(), reason);
      close();
      openMemory();
      return;
  }
}

SqliteDb::~SqliteDb() { close(); }

long SqliteDb::flushes() const { return flusher_ ? flusher_->flushes() : 0; }

void SqliteDb::startFlusher() {
  if (user_ != SqlUser::Game || !wal_ || inMemory_ || db_ == nullptr) return;
  flusher_ = std::make_unique<WalFlusher>(file_, schema_.label, timing_);
  sqlite3_wal_hook(db_, &onCommit, flusher_.get());
}

void SqliteDb::close() {
  if (flusher_) {
    sqlite3_wal_hook(db_, nullptr, nullptr);
    flusher_.reset();  // its read transaction ends, so closing the last connection can empty the log
  }
  // The last connection to close checkpoints the log into the file and removes it.
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
  wal_ = false;
}

SqliteDb::OpenResult SqliteDb::openFile(std::string& reason) {
  std::error_code ec;
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    reason = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
    return OpenResult::Failed;
  }
  // Another copy of the game may hold the write lock for a moment.
  sqlite3_busy_timeout(db_, 2000);

  // Opening reads nothing; the first statement meets a foreign or damaged file. quick_check reads
  // every page once (cheap for a store this size) without the index cross-checks of integrity_check.
  std::vector<SqlRow> rows;
  int rc = runOnce("PRAGMA quick_check(1)", {}, &rows);
  if (isDamage(rc)) {
    reason = lastError_;
    return OpenResult::Damaged;
  }
  if (rc != SQLITE_DONE) {
    reason = lastError_;
    return OpenResult::Failed;
  }
  if (rows.size() != 1 || asText(rows[0].at(0)) != "ok") {
    reason = rows.empty() ? "integrity check gave nothing" : oneLine(asText(rows[0].at(0)));
    return OpenResult::Damaged;
  }

  // WAL with synchronous=NORMAL and no automatic checkpoints: a commit is an append to the -wal
  // file, in the page cache when the call returns (see the header for who fsyncs it, and when).
  // A file system that cannot do WAL gets the rollback journal with EXTRA, which fsyncs at every
  // commit (FULL does not fsync the folder after it unlinks the journal, so a power cut right
  // after a commit could roll it back); there the frame does wait for the disk.
  rc = runOnce("PRAGMA journal_mode=WAL", {}, &rows);
  wal_ = rc == SQLITE_DONE && !rows.empty() && asText(rows[0].at(0)) == "wal";
  rc = runOnce(wal_ ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=EXTRA", {}, nullptr);
  if (rc == SQLITE_DONE && wal_) rc = runOnce("PRAGMA wal_autocheckpoint=0", {}, nullptr);
  if (rc != SQLITE_DONE) {
    reason = lastError_;
    return isDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
  }

  rc = runOnce("SELECT count(*) FROM sqlite_master", {}, &rows);
  if (rc != SQLITE_DONE || rows.empty()) {
    reason = lastError_;
    return isDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
  }
  if (std::get<long long>(rows[0].at(0)) == 0) {
    char* error = nullptr;
    if (sqlite3_exec(db_, schema_.create.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
      reason = error != nullptr ? error : "cannot create tables";
      sqlite3_free(error);
      return OpenResult::Failed;
    }
  }
  // Someone else's database, or ours from a layout we no longer read.
  rc = runOnce(schema_.probe, {}, nullptr);
  if (rc != SQLITE_DONE) {
    reason = "wrong schema: " + lastError_;
    return rc == SQLITE_BUSY ? OpenResult::Failed : OpenResult::Damaged;
  }
  if (wal_ && user_ == SqlUser::Game) {
    // The run starts with an empty log whose header is already on disk: the checkpoint copies
    // and empties what an earlier run left (killed runs leave a log), and a first write of our
    // own (the version number, unchanged) writes the new header and fsyncs it, here at opening
    // rather than in the game's first write. Busy means another process uses the file; the log
    // then simply goes on.
    runOnce("PRAGMA wal_checkpoint(TRUNCATE)", {}, &rows);
    rc = runOnce("PRAGMA user_version", {}, &rows);
    const long long* version = rc == SQLITE_DONE && !rows.empty() ? std::get_if<long long>(&rows[0].at(0)) : nullptr;
    if (version != nullptr) rc = runOnce("PRAGMA user_version = " + std::to_string(*version), {}, nullptr);
    if (rc != SQLITE_DONE && rc != SQLITE_BUSY) {
      reason = lastError_;
      return isDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    }
  }
  return OpenResult::Ok;
}

void SqliteDb::recover(const std::string& reason) {
  // Closing would checkpoint the -wal into the damaged file; it goes aside as it was found.
  if (db_ != nullptr) sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  close();
  const fs::path moved = freeDamagedName(file_);
  std::error_code ec;
  fs::rename(file_, moved, ec);
  if (ec) {
    // Leaving it in place would meet the same damage at every start; living in memory does not.
    spdlog::error("{} damaged ({}) and cannot be moved aside: {}: {}; keeping it in memory for this run",
                  schema_.label, reason, file_.string(), ec.message());
    openMemory();
    return;
  }
  // A stale -wal or hot -journal would be replayed into the fresh file, so they go with it.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    fs::path side = file_;
    side += suffix;
    if (!fs::exists(side, ec)) continue;
    fs::path movedSide = moved;
    movedSide += suffix;
    fs::rename(side, movedSide, ec);
    if (ec) fs::remove(side, ec);
  }
  spdlog::warn("{} damaged, moved aside: {} -> {} ({})", schema_.label, file_.string(), moved.string(), reason);

  std::string again;
  if (openFile(again) != OpenResult::Ok) {
    spdlog::error("{} cannot start a fresh file {}: {}; keeping it in memory for this run", schema_.label,
                  file_.string(), again);
    close();
    openMemory();
    return;
  }
  startFlusher();
}

void SqliteDb::openMemory() {
  inMemory_ = true;
  if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
      sqlite3_exec(db_, schema_.create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    spdlog::error("{}: cannot even open an in-memory database; nothing will be kept", schema_.label);
    close();
  }
}

int SqliteDb::runOnce(const std::string& sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows) {
  if (rows != nullptr) rows->clear();
  if (db_ == nullptr) {
    lastError_ = "no database";
    return SQLITE_MISUSE;
  }
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    lastError_ = sqlite3_errmsg(db_);
    return rc;
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    if (const auto* n = std::get_if<long long>(&params[i])) {
      sqlite3_bind_int64(stmt, index, *n);
    } else if (const auto* s = std::get_if<std::string>(&params[i])) {
      sqlite3_bind_text(stmt, index, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_null(stmt, index);
    }
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (rows == nullptr) continue;
    SqlRow& row = rows->emplace_back();
    for (int c = 0, n = sqlite3_column_count(stmt); c < n; ++c) {
      switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_NULL:
          row.emplace_back(nullptr);
          break;
        case SQLITE_INTEGER:
          row.emplace_back(static_cast<long long>(sqlite3_column_int64(stmt, c)));
          break;
        default: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
          row.emplace_back(std::string(text != nullptr ? text : "", sqlite3_column_bytes(stmt, c)));
        }
      }
    }
  }
  if (rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(db_);
  sqlite3_finalize(stmt);
  return rc;
}

bool SqliteDb::run(const std::string& sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows) {
  int rc = runOnce(sql, params, rows);
  if (isDamage(rc) && !inMemory_) {
    recover(lastError_);
    rc = runOnce(sql, params, rows);
  }
  if (rc == SQLITE_DONE) return true;
  spdlog::error("{}: {} failed: {}", schema_.label, sql, lastError_);
  return false;
}

}  // namespace bg
