// Who pays for the store's flushes. The game's connection writes from the frame loop, so it must
// never call fsync; the flusher thread must, or nothing would reach the disk before the store
// closes. A VFS under the store counts the syncs of each thread.
#include "platform/sqlite_db.hpp"

#include <chrono>
#include <filesystem>
#include <thread>

#include "slow_disk.hpp"
#include "store_fixture.hpp"

namespace bg {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const SqlSchema kSchema{"test store", "CREATE TABLE t (k INTEGER PRIMARY KEY, v TEXT NOT NULL)", "SELECT k, v FROM t LIMIT 0"};

class StoreFlushTest : public test::StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    test::SlowDisk::install().setDelays({2ms, 0us, 0us});  // slow enough for flushes to overlap writes
  }
  void TearDown() override {
    test::SlowDisk::install().setDelays({});
    StoreFixture::TearDown();
  }
  fs::path file() const { return dir_ / "store.sqlite"; }

  // Writes rounds of rows, each round followed by the flush it starts, and returns the syncs
  // this thread made meanwhile (opening the store excluded).
  static long syncsWhileWriting(SqliteDb& db, int rounds, int rowsPerRound) {
    const long before = test::SlowDisk::callsOfThisThread().syncs;
    for (int r = 0; r < rounds; ++r) {
      const long flushed = db.flushes();
      for (int i = 0; i < rowsPerRound; ++i)
        EXPECT_TRUE(db.run("INSERT OR REPLACE INTO t (k, v) VALUES (?, ?)", {static_cast<long long>(r * rowsPerRound + i), std::string(300, 'v')}));
      // The next round starts while this flush may still run.
      for (int wait = 0; wait < 500 && db.flushes() == flushed; ++wait) std::this_thread::sleep_for(2ms);
      EXPECT_GT(db.flushes(), flushed) << "round " << r << " was never flushed";
    }
    return test::SlowDisk::callsOfThisThread().syncs - before;
  }
  static long long rowsIn(const fs::path& f) {
    SqliteDb copy(f, kSchema, SqlUser::Helper);
    std::vector<SqlRow> rows;
    copy.run("SELECT count(*) FROM t", {}, &rows);
    return rows.empty() ? -1 : std::get<long long>(rows[0][0]);
  }
};

TEST_F(StoreFlushTest, TheGameNeverSyncsAndEachFlushPutsTheWritesInTheMainFile) {
  SqliteDb db(file(), kSchema, SqlUser::Game, {20ms, 4096});
  const long flusherSyncs = test::SlowDisk::install().syncsEverywhere();
  EXPECT_EQ(syncsWhileWriting(db, 6, 25), 0);
  EXPECT_GT(test::SlowDisk::install().syncsEverywhere(), flusherSyncs) << "nobody flushed";

  // The main file alone (as a power cut could leave it, without the log) has every row of the
  // rounds flushed so far.
  fs::copy_file(file(), dir_ / "alone.sqlite");
  EXPECT_EQ(rowsIn(dir_ / "alone.sqlite"), 6 * 25);
  EXPECT_EQ(log(), "");
}

// A run that writes more than the log may hold lets it start over: the log stays bounded, at the
// price of one sync by whoever writes first after each start-over.
TEST_F(StoreFlushTest, ALogPastItsLimitStartsOver) {
  constexpr int kLimit = 60;
  SqliteDb db(file(), kSchema, SqlUser::Game, {10ms, kLimit});
  const long syncs = syncsWhileWriting(db, 30, 20);
  const std::string lines = log();
  long startOvers = 0;
  for (auto at = lines.find("letting it start over"); at != std::string::npos; at = lines.find("letting it start over", at + 1)) ++startOvers;
  EXPECT_GT(startOvers, 0) << lines;
  EXPECT_LE(syncs, startOvers);
  // Pages are 4 KiB plus a 24-byte frame header; one round past the limit at most.
  EXPECT_LT(fs::file_size(file().string() + "-wal"), (kLimit + 120) * 4120u);
  EXPECT_EQ(rowsIn(file()), 30 * 20);
}

}  // namespace
}  // namespace bg
