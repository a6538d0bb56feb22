#include "sqlite_db.hpp"

#include <sqlite3.h>
#include <spdlog/spdlog.h>

#include <system_error>

namespace bg {
namespace fs = std::filesystem;

namespace {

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

SqliteDb::SqliteDb(fs::path file, SqlSchema schema) : file_(std::move(file)), schema_(std::move(schema)) {
  if (file_.empty()) {
    openMemory();
    return;
  }
  std::string reason;
  switch (openFile(reason)) {
    case OpenResult::Ok:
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

void SqliteDb::close() {
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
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

  // WAL with synchronous=FULL: a commit is one append to the -wal file, fsynced (with its folder
  // the first time) before the call returns, and the main file is only rewritten at checkpoints
  // from frames that are already safe in the WAL. So a SIGKILL or a power cut at any moment leaves
  // the last committed value. The rollback journal with FULL does not fsync the folder after it
  // unlinks the journal, so a power cut right after a commit can roll it back; it needs EXTRA,
  // which is what we fall back to when the file system cannot do WAL.
  rc = runOnce("PRAGMA journal_mode=WAL", {}, &rows);
  const bool wal = rc == SQLITE_DONE && !rows.empty() && asText(rows[0].at(0)) == "wal";
  rc = runOnce(wal ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=EXTRA", {}, nullptr);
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
  }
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
