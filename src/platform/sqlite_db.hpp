#pragma once
// One SQLite connection for the store layer (preference store, analytics queue). It opens a file
// so that every statement is durable when it returns, and treats a damaged or foreign file the
// same way wherever it shows up: the file is moved aside as "<file>.damaged-<n>", one warning is
// logged and an empty store starts. Private to the store files; nothing else includes it.
#include <cstddef>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace bg {

using SqlValue = std::variant<std::nullptr_t, long long, std::string>;
using SqlRow = std::vector<SqlValue>;

struct SqlSchema {
  std::string label;   // "pref store", the start of the log lines
  std::string create;  // statements that set up an empty file
  std::string probe;   // reads every table and column the store uses; a file it fails on is foreign
};

class SqliteDb {
 public:
  // An empty path keeps everything in memory. Never throws; a file that cannot be opened at all
  // (no permission, a folder in the way) is logged and the store lives in memory for this run.
  SqliteDb(std::filesystem::path file, SqlSchema schema);
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Runs one statement with ?-parameters; result rows go to `rows` when given. False (logged)
  // when it failed. A statement that finds the file damaged moves it aside and runs once more
  // on the fresh store, so a write is not lost to a file that broke under us.
  bool run(const std::string& sql, const std::vector<SqlValue>& params = {},
           std::vector<SqlRow>* rows = nullptr);

 private:
  enum class OpenResult { Ok, Damaged, Failed };
  OpenResult openFile(std::string& reason);
  void recover(const std::string& reason);
  void openMemory();
  void close();
  int runOnce(const std::string& sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows);

  std::filesystem::path file_;
  SqlSchema schema_;
  sqlite3* db_ = nullptr;
  std::string lastError_;
  bool inMemory_ = false;
};

}  // namespace bg
