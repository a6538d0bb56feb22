#include "platform/prefs.hpp"

#include "platform/event_queue.hpp"
#include "store_fixture.hpp"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace bg {
namespace {

using test::ChildEnd;
namespace fs = std::filesystem;

class PrefStoreTest : public test::StoreFixture {
 protected:
  fs::path file() const { return dir_ / "prefs.sqlite"; }
  static fs::path damaged(const fs::path& f, int n) { return fs::path(f.string() + ".damaged-" + std::to_string(n)); }
};

TEST_F(PrefStoreTest, MissingKeysAndOtherKindReadAsDefaults) {
  PrefStore store("");
  EXPECT_FALSE(store.hasKey("rate"));
  EXPECT_EQ(store.getInt("rate"), 0);
  EXPECT_EQ(store.getString("defAd"), "");

  store.setString("defAd", "tapsell");
  store.setInt("rate", 1);
  EXPECT_EQ(store.getInt("defAd"), 0);
  EXPECT_EQ(store.getString("rate"), "");

  // A key holds one value; storing the other kind replaces it.
  store.setInt("defAd", 7);
  EXPECT_EQ(store.getInt("defAd"), 7);
  EXPECT_EQ(store.getString("defAd"), "");

  store.setString("empty", "");
  EXPECT_TRUE(store.hasKey("empty"));
  EXPECT_EQ(log(), "");
}

TEST_F(PrefStoreTest, WritesAreReportedAndListedAsText) {
  PrefStore store("");
  std::vector<std::pair<std::string, std::string>> writes;
  store.onWrite = [&](const std::string& k, const std::string& v) { writes.emplace_back(k, v); };
  store.setInt("promoIcon", 3);
  store.setInt("low", INT_MIN);
  store.setString("defAd", "تپسل");
  store.setInt("promoIcon", 4);

  const std::vector<std::pair<std::string, std::string>> expectWrites{
      {"promoIcon", "3"}, {"low", std::to_string(INT_MIN)}, {"defAd", "تپسل"}, {"promoIcon", "4"}};
  EXPECT_EQ(writes, expectWrites);
  const std::map<std::string, std::string> expectAll{
      {"defAd", "تپسل"}, {"low", std::to_string(INT_MIN)}, {"promoIcon", "4"}};
  EXPECT_EQ(store.all(), expectAll);
  EXPECT_EQ(store.getInt("low"), INT_MIN);
}

TEST_F(PrefStoreTest, ValuesSurviveReopen) {
  {
    PrefStore store(file());
    store.setInt("adSession", INT_MAX);
    store.setString("defAd", "tapligh");
    store.setInt("clicked42", 1);
  }
  PrefStore again(file());
  const std::map<std::string, std::string> expect{
      {"adSession", std::to_string(INT_MAX)}, {"clicked42", "1"}, {"defAd", "tapligh"}};
  EXPECT_EQ(again.all(), expect);
  EXPECT_EQ(again.getInt("adSession"), INT_MAX);
  EXPECT_EQ(log(), "");
}

// Two runs that each count the home start and then die without closing anything, the way an
// Android process is killed; the third run must see both counts.
TEST_F(PrefStoreTest, WriteSurvivesProcessThatDiesRightAfter) {
  for (ChildEnd end : {ChildEnd::Exit, ChildEnd::Kill}) {
    SCOPED_TRACE(end == ChildEnd::Exit ? "_exit" : "SIGKILL");
    fs::remove_all(dir_);
    for (int run = 0; run < 2; ++run) {
      inChild(end, [&] {
        PrefStore* store = new PrefStore(file());  // never destroyed: the process just ends
        store->setInt("promoIcon", store->hasKey("promoIcon") ? store->getInt("promoIcon") + 1 : 1);
        store->setString("defAd", "tapsell");
      });
    }
    PrefStore store(file());
    EXPECT_EQ(store.getInt("promoIcon"), 2);
    EXPECT_EQ(store.getString("defAd"), "tapsell");
  }
  EXPECT_EQ(log(), "");
}

TEST_F(PrefStoreTest, DamagedFileIsMovedAsideAndAFreshStoreStarts) {
  // A real store file of several pages, cut in half.
  const fs::path real = dir_ / "real.sqlite";
  {
    PrefStore store(real);
    for (int i = 0; i < 200; ++i) store.setString("key" + std::to_string(i), std::string(100, 'x'));
  }
  const std::string realBytes = readFile(real);
  ASSERT_GT(realBytes.size(), 8192u);
  // Someone else's SQLite file: the analytics queue's.
  const fs::path foreign = dir_ / "foreign.sqlite";
  { EventQueue(foreign).append("homeStart"); }

  const std::vector<std::pair<const char*, std::string>> cases{
      {"random bytes", randomBytes(4096)},
      {"truncated store", realBytes.substr(0, realBytes.size() / 2)},
      {"wrong schema", readFile(foreign)},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    fs::remove(file());
    fs::remove(damaged(file(), 1));
    writeFile(file(), bytes);
    clearLog();
    {
      PrefStore store(file());
      const std::string lines = log();
      EXPECT_NE(lines.find("pref store damaged, moved aside: " + file().string()), std::string::npos) << lines;
      EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
      EXPECT_EQ(readFile(damaged(file(), 1)), bytes);
      EXPECT_TRUE(store.all().empty());
      store.setInt("promoIcon", 1);
    }
    // The fresh file is healthy: the next start neither complains nor moves anything again.
    clearLog();
    PrefStore again(file());
    EXPECT_EQ(again.getInt("promoIcon"), 1);
    EXPECT_EQ(log(), "");
    EXPECT_FALSE(fs::exists(damaged(file(), 2)));
  }
}

// A run killed after its write leaves a -wal beside the file; if the main file is then damaged,
// that log belongs to the old file and must go with it, not be replayed into the fresh one.
TEST_F(PrefStoreTest, LeftoverWalGoesAsideWithTheDamagedFile) {
  {
    PrefStore store(file());  // closed cleanly: everything is in the main file
    for (int i = 0; i < 200; ++i) store.setString("key" + std::to_string(i), std::string(100, 'x'));
  }
  inChild(ChildEnd::Kill, [&] { (new PrefStore(file()))->setString("defAd", "tapsell"); });
  const fs::path wal = file().string() + "-wal";
  const std::string walBytes = readFile(wal);
  ASSERT_FALSE(walBytes.empty());
  writeFile(file(), randomBytes(fs::file_size(file())));
  {
    PrefStore store(file());
    EXPECT_NE(log().find("pref store damaged, moved aside"), std::string::npos) << log();
    EXPECT_EQ(readFile(damaged(file(), 1).string() + "-wal"), walBytes);
    EXPECT_TRUE(store.all().empty());
    store.setInt("rate", 1);
  }
  clearLog();
  PrefStore again(file());
  EXPECT_EQ(again.all(), (std::map<std::string, std::string>{{"rate", "1"}}));
  EXPECT_EQ(log(), "");
  EXPECT_FALSE(fs::exists(damaged(file(), 2)));
}

TEST_F(PrefStoreTest, EarlierDamagedFilesAreKept) {
  for (int n = 1; n <= 2; ++n) {
    writeFile(file(), "not a database " + std::to_string(n));
    PrefStore store(file());
  }
  EXPECT_EQ(readFile(damaged(file(), 1)), "not a database 1");
  EXPECT_EQ(readFile(damaged(file(), 2)), "not a database 2");
}

TEST_F(PrefStoreTest, UnopenablePathKeepsValuesInMemoryAndMovesNothing) {
  fs::create_directories(file());  // a folder where the file should be
  PrefStore store(file());
  store.setInt("rate", 1);
  EXPECT_EQ(store.getInt("rate"), 1);
  EXPECT_TRUE(fs::is_directory(file()));
  EXPECT_FALSE(fs::exists(damaged(file(), 1)));
  EXPECT_NE(log().find("pref store cannot open"), std::string::npos) << log();
}

}  // namespace
}  // namespace bg
