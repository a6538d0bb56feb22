// The data folder under sudden death: a writer process is SIGKILLed at random moments, two
// hundred times; each time the stores must open, hold every write that was acknowledged (and
// at most the one in flight), and never garbage.
#include <set>

#include "platform/event_queue.hpp"
#include "platform/prefs.hpp"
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

TEST_F(CrashSafety, KilledWritersLoseNothingAcknowledged) {
  const auto prefsFile = dir_ / "prefs.sqlite";
  const auto eventsFile = dir_ / "events.sqlite";
  std::mt19937 gen(7);
  int lastAcked = 0;  // the last write a writer confirmed
  int stored = 0;     // the counter found after the previous round
  std::vector<int> acked;
  for (int round = 0; round < 200; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      writeForever(prefsFile, eventsFile, fds[1]);
    }
    close(fds[1]);
    // Let it write for a random few milliseconds (sometimes not even one write), then kill it.
    usleep(std::uniform_int_distribution<int>(0, 8000)(gen));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    int n;
    while (read(fds[0], &n, sizeof n) == sizeof n) {
      lastAcked = n;
      acked.push_back(n);
    }
    close(fds[0]);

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
