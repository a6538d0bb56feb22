// The data folder under sudden death: a writer process is SIGKILLed at random moments, two
// hundred times; each time the stores must open, hold every write that was acknowledged (and
// at most the one in flight), and never garbage.
#include <chrono>
#include <set>

#include "platform/event_queue.hpp"
#include "platform/prefs.hpp"
#include "platform/sqlite_db.hpp"
#include "platform/store_fixture.hpp"

namespace bg::test {
namespace {

class CrashSafety : public StoreFixture {};

// The child writes counter n then appends event "ev<n>", and reports n on the pipe once both
// calls returned. It goes on until it is killed.
[[noreturn]] void writeForever(const std::filesystem::path& prefsFile, const std::filesystem::path& eventsFile, int ackFd) {
  PrefStore prefs(prefsFile);
  EventQueue events(eventsFile);
  for (int n = prefs.getInt("counter") + 1;; ++n) {
    prefs.setInt("counter", n);
    prefs.setString("word", "value-" + std::to_string(n));
    events.append("ev" + std::to_string(n));
    if (write(ackFd, &n, sizeof n) != sizeof n) _exit(3);
  }
}

// Forks a child that runs `writer(ackFd)` until it is killed after `pauseUs`, and returns the
// numbers it acknowledged on the pipe, in order.
template <class Writer>
std::vector<int> killedWriter(Writer writer, int pauseUs) {
  int fds[2];
  if (pipe(fds) != 0) ADD_FAILURE() << "no pipe";
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    writer(fds[1]);
    _exit(0);
  }
  close(fds[1]);
  usleep(pauseUs);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  std::vector<int> acked;
  for (int n; read(fds[0], &n, sizeof n) == sizeof n;) acked.push_back(n);
  close(fds[0]);
  return acked;
}

TEST_F(CrashSafety, KilledWritersLoseNothingAcknowledged) {
  const auto prefsFile = dir_ / "prefs.sqlite";
  const auto eventsFile = dir_ / "events.sqlite";
  std::mt19937 gen(7);
  int lastAcked = 0;  // the last write a writer confirmed
  int stored = 0;     // the counter found after the previous round
  std::vector<int> acked;
  for (int round = 0; round < 200; ++round) {
    // Let it write for a random few milliseconds (sometimes not even one write), then kill it.
    const std::vector<int> now = killedWriter([&](int ackFd) { writeForever(prefsFile, eventsFile, ackFd); },
                                              std::uniform_int_distribution<int>(0, 8000)(gen));
    if (!now.empty()) lastAcked = now.back();
    acked.insert(acked.end(), now.begin(), now.end());

    PrefStore prefs(prefsFile);
    int counter = prefs.getInt("counter");
    // The write in flight may or may not have landed; nothing acknowledged is lost.
    const int floor = std::max(lastAcked, stored);
    ASSERT_GE(counter, floor) << "round " << round;
    ASSERT_LE(counter, floor + 1) << "round " << round;
    std::string word = prefs.getString("word");
    // The text is one of the values written since the last acknowledgement, whole.
    if (!(word.empty() && lastAcked == 0)) {
      ASSERT_EQ(word.rfind("value-", 0), 0u) << "round " << round << ": " << word;
      int k = std::stoi(word.substr(6));
      ASSERT_GE(k, lastAcked) << "round " << round;
      ASSERT_LE(k, counter) << "round " << round;
    }
    EventQueue events(eventsFile);
    std::set<std::string> names;
    for (auto& e : events.peekBatch(1000000)) names.insert(e.name);
    for (int a : acked) ASSERT_TRUE(names.count("ev" + std::to_string(a))) << "round " << round << ": ev" << a << " lost";
    stored = counter;  // the next writer goes on from what is stored
  }
  EXPECT_EQ(log().find("damaged"), std::string::npos) << log();
}

// The same deaths while the store's flusher is at work: with no pause before a flush it
// checkpoints all the time, so kills land inside checkpoints and inside the hand-over of the
// log's read transaction. Row n is written after row n-1 was acknowledged.
TEST_F(CrashSafety, KilledWhileTheFlusherWorksLosesNothingAcknowledged) {
  const auto file = dir_ / "rows.sqlite";
  const SqlSchema schema{"row store", "CREATE TABLE rows (n INTEGER PRIMARY KEY)", "SELECT n FROM rows LIMIT 0"};
  const SqlFlushTiming busy{std::chrono::milliseconds(0), 4096};
  auto stored = [&](long long& count, long long& last) {
    SqliteDb db(file, schema);
    std::vector<SqlRow> rows;
    ASSERT_TRUE(db.run("SELECT count(*), coalesce(max(n), 0) FROM rows", {}, &rows));
    count = std::get<long long>(rows.at(0).at(0));
    last = std::get<long long>(rows.at(0).at(1));
  };
  std::mt19937 gen(11);
  int lastAcked = 0;
  for (int round = 0; round < 100; ++round) {
    const std::vector<int> now = killedWriter(
        [&](int ackFd) {
          SqliteDb db(file, schema, SqlUser::Game, busy);
          std::vector<SqlRow> rows;
          db.run("SELECT coalesce(max(n), 0) FROM rows", {}, &rows);
          for (long long n = std::get<long long>(rows.at(0).at(0)) + 1;; ++n) {
            if (!db.run("INSERT INTO rows (n) VALUES (?)", {n})) _exit(4);
            const int acked = static_cast<int>(n);
            if (write(ackFd, &acked, sizeof acked) != sizeof acked) _exit(3);
          }
        },
        std::uniform_int_distribution<int>(1000, 20000)(gen));
    if (!now.empty()) lastAcked = now.back();
    long long count = 0, last = 0;
    stored(count, last);
    ASSERT_EQ(count, last) << "round " << round << ": a row went missing";
    ASSERT_GE(last, lastAcked) << "round " << round;
    ASSERT_LE(last, lastAcked + 1) << "round " << round;
    lastAcked = static_cast<int>(last);
  }
  EXPECT_GT(lastAcked, 1000);
  EXPECT_EQ(log().find("damaged"), std::string::npos) << log();
}

TEST_F(CrashSafety, ADamagedStoreStartsFreshOnceAndThenOpensQuietly) {
  const auto file = dir_ / "prefs.sqlite";
  for (const std::string& bytes : {randomBytes(8192), std::string("SQLite format 3\0", 16) + randomBytes(100)}) {
    writeFile(file, bytes);
    clearLog();
    {
      PrefStore prefs(file);
      EXPECT_EQ(prefs.getInt("promoIcon"), 0);
      prefs.setInt("promoIcon", 1);
    }
    EXPECT_NE(log().find("pref store damaged, moved aside"), std::string::npos);
    clearLog();
    PrefStore again(file);
    EXPECT_EQ(again.getInt("promoIcon"), 1);
    EXPECT_EQ(log().find("damaged"), std::string::npos);
    std::filesystem::remove(file);
  }
}

}  // namespace
}  // namespace bg::test
