#pragma once
// One SQLite connection for the store layer (preference store, analytics queue). It treats a
// damaged or foreign file the same way wherever it shows up: the file is moved aside as
// "<file>.damaged-<n>", one warning is logged and an empty store starts. Private to the store
// files; nothing else includes it.
//
// Durability without waiting for the disk. The file is in WAL mode with synchronous=NORMAL: a
// statement's commit is appended to the -wal file with write() before it returns, so it is in the
// kernel's page cache and survives the game process dying at any moment; only a power cut can
// lose the commits of the last second or so. Nothing a Game connection does ever calls fsync,
// because the frame loop runs on its thread:
//   - It never checkpoints (its automatic checkpoints are off). A flusher thread with
//     connections of its own does that about a second after a commit: a passive checkpoint
//     fsyncs the -wal (which is what makes the commits power-safe) and copies pages into the
//     main file without taking the write lock, so the game's writes go on meanwhile.
//   - It never rewinds the -wal. SQLite starts the log over from the beginning in the first
//     write after a checkpoint that copied everything, and that write fsyncs the new log header.
//     The flusher always keeps a read transaction open on the log (one of its two connections
//     holds it while the other checkpoints, then they swap), and SQLite does not rewind a log
//     that a reader still uses, so the log only grows during a run. It starts over at the next
//     opening, which checkpoints and empties it, and writes its header there, before any frame.
//     A run that writes more than maxWalFrames pages lets go of the read transaction once: the
//     next write (whichever connection makes it) rewinds the log and pays that one fsync.
// A Helper connection (the analytics sender, on a thread of its own) gets the same journal
// settings without a flusher; the game's flusher also keeps it from rewinding the log under
// the game's feet.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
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

enum class SqlUser {
  Game,    // the frame loop's connection: never waits for the disk, has a flusher
  Helper,  // a connection on a background thread beside a Game one on the same file
};

struct SqlFlushTiming {
  // A commit is flushed this long after it, so a burst of writes (a scene's start) costs one flush.
  std::chrono::milliseconds delay{1000};
  // Past this many pages (4 KiB each) the log may be rewound once (see above).
  int maxWalFrames = 4096;
};

class WalFlusher;

class SqliteDb {
 public:
  // An empty path keeps everything in memory. Never throws; a file that cannot be opened at all
  // (no permission, a folder in the way) is logged and the store lives in memory for this run.
  SqliteDb(std::filesystem::path file, SqlSchema schema, SqlUser user = SqlUser::Game, SqlFlushTiming timing = {});
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Runs one statement with ?-parameters; result rows go to `rows` when given. False (logged)
  // when it failed. A statement that finds the file damaged moves it aside and runs once more
  // on the fresh store, so a write is not lost to a file that broke under us.
  bool run(const std::string& sql, const std::vector<SqlValue>& params = {},
           std::vector<SqlRow>* rows = nullptr);

  // Flushes the flusher has finished so far (tests wait on it); 0 without a flusher.
  long flushes() const;

 private:
  enum class OpenResult { Ok, Damaged, Failed };
  OpenResult openFile(std::string& reason);
  void recover(const std::string& reason);
  void openMemory();
  void startFlusher();
  void close();
  int runOnce(const std::string& sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows);

  std::filesystem::path file_;
  SqlSchema schema_;
  SqlUser user_;
  SqlFlushTiming timing_;
  sqlite3* db_ = nullptr;
  std::string lastError_;
  bool inMemory_ = false;
  bool wal_ = false;
  std::unique_ptr<WalFlusher> flusher_;
};

}  // namespace bg
