// Soak runs: the game's own play-script runner drives the real scene files for a long time, and
// resident memory must stay flat once every cache is warm, with no error line in the trace or
// the log.
//
// The long one enters every scene file in turn, a plain load and a second and a half of frames
// each, until 10,000 loads have happened. By load 1,000 every scene has been entered thirty-odd
// times; from there on resident memory may grow by at most 2 MB. BAGHCHE_SOAK_LOADS sets another
// number of loads. Under AddressSanitizer the default is a short soak of 300 loads (every scene
// ten times): there LeakSanitizer's check at exit is the point, and resident memory means nothing
// (freed blocks wait in quarantine), so the memory bounds are checked by the release build only.
#include <gtest/gtest.h>
#include <malloc.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/gameApp.hpp"
#include "app/playScript.hpp"
#include "kits/PaintBook.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BG_SOAK_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define BG_SOAK_UNDER_ASAN 1
#endif

namespace bg::test {
namespace {
namespace fs = std::filesystem;

#ifdef BG_SOAK_UNDER_ASAN
constexpr bool kMemoryMeaningful = false;
constexpr int kDefaultLoads = 300;
#else
constexpr bool kMemoryMeaningful = true;
constexpr int kDefaultLoads = 10000;
#endif
constexpr int kWarmUpLoads = 1000;
constexpr long kAllowedGrowthKb = 2048;
constexpr int kFramesPerScene = 90;  // 1.5 s at 60 fps: every scene's start-up and first timers run

int soakLoads() {
  const char* v = std::getenv("BAGHCHE_SOAK_LOADS");
  return v && std::atoi(v) > 0 ? std::atoi(v) : kDefaultLoads;
}

// "VmRSS" (resident now) or "VmHWM" (the most resident so far) of this process, in kB.
long residentKb(const char* key) {
  std::ifstream in("/proc/self/status");
  const std::string label = std::string(key) + ":";
  for (std::string word; in >> word;)
    if (word == label) {
      long kb = 0;
      in >> kb;
      return kb;
    }
  return -1;
}

// What the game holds on the heap right now, in kB: blocks in use, the large ones included,
// without the free pages the allocator keeps for later (a figure of the leak, not the footprint).
long heldKb() {
  struct mallinfo2 m = mallinfo2();
  return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

double mb(long kb) { return kb / 1024.0; }

// Error lines: the trace's "log error: ..." (logError) and whatever the log writes at warning
// level or above (the stores and the web layer report there).
class ErrorWatch {
 public:
  ErrorWatch() {
    previous_ = spdlog::default_logger();
    auto logger = std::make_shared<spdlog::logger>("soak", std::make_shared<spdlog::sinks::ostream_sink_mt>(log_));
    logger->set_level(spdlog::level::warn);
    spdlog::set_default_logger(logger);
    trace().sink = [this](const std::string& line) {
      ++lines_;
      auto space = line.find(' ');
      if (line.compare(space + 1, 11, "log error: ") == 0 && errors_.size() < 20) errors_.push_back(line);
    };
  }
  ~ErrorWatch() {
    trace().sink = nullptr;
    spdlog::set_default_logger(previous_);
  }
  const std::vector<std::string>& traceErrors() const { return errors_; }
  std::string log() const { return log_.str(); }
  long lines() const { return lines_; }

 private:
  std::shared_ptr<spdlog::logger> previous_;
  std::ostringstream log_;
  std::vector<std::string> errors_;
  long lines_ = 0;
};

// The game as `baghche play --offline` runs it (no publisher server here: every request fails
// at once), on a fresh data folder, started on its first scene.
class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "bg-soak-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dataDir_ = tmpl;
    AppOptions options;
    options.assetsDir = BAGHCHE_ASSETS_DIR;
    options.dataDir = dataDir_;
    options.offline = true;
    std::string error;
    ASSERT_TRUE(app_.init(options, error)) << error;
    ASSERT_TRUE(app_.start(error)) << error;
  }
  void TearDown() override { fs::remove_all(dataDir_); }

  void play(const std::string& text) {
    PlayScript script;
    std::string error;
    ASSERT_TRUE(parsePlayScript(text, "soak.play", script, error)) << error;
    ASSERT_EQ(runPlayScript(app_, script, PlayOptions{}, error), 0) << error;
  }
  void expectNoErrorLine() const {
    EXPECT_TRUE(watch_.traceErrors().empty()) << watch_.traceErrors().size() << " error lines, the first: " << watch_.traceErrors().front();
    EXPECT_EQ(watch_.log(), "");
  }

  fs::path dataDir_;
  ErrorWatch watch_;  // before the game, so it hears the game start and end
  GameApp app_;
};

TEST_F(Soak, EverySceneOverAndOverKeepsMemoryFlatAndLogsNoError) {
  // Every scene file, in the order the assets folder lists them, so a new scene joins the soak
  // by being there. None is left out: each one opens on its own, the way a plain load enters it.
  const std::vector<std::string> scenes = app_.engine().assets().sceneNames();
  ASSERT_GT(scenes.size(), 1u) << "no scene files under " << BAGHCHE_ASSETS_DIR;
  const int loads = soakLoads();
  std::ostringstream script;
  for (int k = 0; k < loads; ++k) script << "load " << scenes[k % scenes.size()] << "\nframes " << kFramesPerScene << "\n";

  std::vector<long> rssAfterLoad;  // kB, right after each scene replaced the one before
  rssAfterLoad.reserve(static_cast<size_t>(loads) + 64);
  app_.engine().sceneLoaded.push_back([&](const std::string&) { rssAfterLoad.push_back(residentKb("VmRSS")); });
  auto began = std::chrono::steady_clock::now();
  play(script.str());
  std::printf("soak: %d loads of %zu scenes, %ld trace lines, in %.0f s\n", loads, scenes.size(), watch_.lines(),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
  expectNoErrorLine();
  // A scene may chain a load of its own, so there are at least as many replacements as loads.
  ASSERT_GE(rssAfterLoad.size(), static_cast<size_t>(loads));

  const long peak = residentKb("VmHWM");
  if (!kMemoryMeaningful || loads <= kWarmUpLoads) {
    std::printf("soak: resident %.1f MB after the last load, peak %.1f MB (no memory bound checked)\n", mb(rssAfterLoad.back()), mb(peak));
    return;
  }
  // Scenes differ in size, so the highest resident figure of the warm-up is set against the
  // highest of the rest: a leak of a few hundred bytes a load shows over 9,000 loads.
  auto warmEnd = rssAfterLoad.begin() + kWarmUpLoads;
  const long warm = *std::max_element(rssAfterLoad.begin(), warmEnd);
  const long rest = *std::max_element(warmEnd, rssAfterLoad.end());
  std::printf("soak: resident %.1f MB at load %d, %.1f MB at load %zu; highest %.1f MB up to load %d, %.1f MB after; peak %.1f MB\n",
              mb(rssAfterLoad[kWarmUpLoads - 1]), kWarmUpLoads, mb(rssAfterLoad.back()), rssAfterLoad.size(), mb(warm),
              kWarmUpLoads, mb(rest), mb(peak));
  EXPECT_LE(rest - warm, kAllowedGrowthKb) << "resident memory grew by " << mb(rest - warm) << " MB after load " << kWarmUpLoads;
}

// A child turning through a whole book and back to its first page: a page's art and layers are
// megabytes, and none of it may stay behind once the page is turned.
TEST_F(Soak, TurningEveryPageOfTheBooksKeepsOnlyThePageShown) {
  for (const char* scene : {"tracingBook", "coloring"}) {
    SCOPED_TRACE(scene);
    play(std::string("load ") + scene + "\nframes 30\n");
    PaintBook* book = app_.engine().find<PaintBook>();
    ASSERT_NE(book, nullptr);
    const long firstPage = heldKb();
    std::string turns;
    for (int k = 0; k < book->pageCount(); ++k) turns += "tap object Canvas/Next\nframes 3\n";
    play(turns);
    EXPECT_EQ(book->page, 0);
    if (kMemoryMeaningful) {
      const long afterTurns = heldKb();
      std::printf("soak: %s, %d pages: %.1f MB held on the first page, %.1f MB back on it after every other\n", scene,
                  book->pageCount(), mb(firstPage), mb(afterTurns));
      EXPECT_LE(afterTurns - firstPage, kAllowedGrowthKb);
    }
  }
  expectNoErrorLine();
}

}  // namespace
}  // namespace bg::test
