// The frame loop never waits. The real game runs headless, paced at 60 frames a second of real
// time and doing its long work on worker threads like the window, from the logo through the
// home screen into each activity that prepares pictures when it starts and back, while every
// web request hangs until its time-out and the disk takes 50 ms for each flush. Every frame's wall time (the engine's frame
// plus the app's work in it, the pacing sleep excluded) must stay under 20 ms, and the frame
// thread must never have called fsync.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "app/gameApp.hpp"
#include "platform/slow_disk.hpp"
#include "platform/ui.hpp"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BG_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BG_SANITIZED 1
#endif
#endif

namespace bg::test {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

constexpr double kFrameBudgetMs = 20;
constexpr int kFps = 60;

// Takes every connection on 127.0.0.1, reads what comes and never answers, so each request hangs
// until the client gives up. Stops when destroyed, or after a minute whatever happens.
class SilentServer {
 public:
  SilentServer() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(listen_, 64) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
      return;
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~SilentServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    close(listen_);
  }
  int port() const { return port_; }
  int accepted() const { return accepted_; }

 private:
  void serve() {
    std::vector<pollfd> fds{{listen_, POLLIN, 0}};
    const auto end = steady_clock::now() + 60s;
    while (!stop_ && steady_clock::now() < end) {
      if (poll(fds.data(), fds.size(), 50) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int c = accept(listen_, nullptr, nullptr);
        if (c >= 0) {
          fds.push_back({c, POLLIN, 0});
          ++accepted_;
        }
      }
      for (std::size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[4096];
        if (read(fds[i].fd, buf, sizeof buf) <= 0) {  // the client gave up
          close(fds[i].fd);
          fds[i].fd = -1;
        }
      }
      std::erase_if(fds, [](const pollfd& p) { return p.fd < 0; });
    }
    for (std::size_t i = 1; i < fds.size(); ++i) close(fds[i].fd);
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::thread thread_;
};

struct FrameRecord {
  std::uint64_t frame = 0;
  std::string scene;
  double wallMs = 0;
  double cpuMs = 0;
  long blocked = 0;     // voluntary context switches: the thread went to sleep on something
  long preempted = 0;   // involuntary ones: the CPU was taken away
  DiskCalls disk;       // this thread's store calls in the frame
  int inFlight = 0;
  std::vector<std::string> trace;

  // A frame over the budget that never blocked and whose own CPU time fits was only preempted
  // (tests run in parallel on a small machine); that says nothing about waiting.
  bool onlyPreempted() const { return blocked == 0 && preempted > 0 && cpuMs <= kFrameBudgetMs; }
  std::string describe() const {
    char head[320];
    std::snprintf(head, sizeof head,
                  "F%llu %-8s %6.2f ms wall, %6.2f ms cpu, %ld blocked, %ld preempted; store: %ld writes %ld reads %ld syncs %.2f ms; %d requests in flight",
                  static_cast<unsigned long long>(frame), scene.c_str(), wallMs, cpuMs, blocked, preempted, disk.writes,
                  disk.reads, disk.syncs, disk.time.count() / 1000.0, inFlight);
    std::string out = head;
    for (std::size_t i = 0; i < trace.size() && i < 6; ++i) out += "\n      " + trace[i];
    if (trace.size() > 6) out += "\n      (" + std::to_string(trace.size() - 6) + " more trace lines)";
    return out;
  }
};

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Drives the game like the window does: one frame each 1/60 s of real time, measured.
class Pilot {
 public:
  explicit Pilot(GameApp& app) : e_(app.engine()), next_(steady_clock::now()) {
    trace().sink = [this](const std::string& line) {
      lines_.push_back(line);
      all.push_back(line);
    };
  }
  ~Pilot() { trace().sink = nullptr; }

  void wait(double seconds) {
    for (int n = static_cast<int>(seconds * kFps); n > 0; --n) frame();
  }
  // Press and release on an object's centre, a frame each (UI objects: their rectangle's).
  bool tap(const std::string& path) {
    GameObject* o = e_.findObject(path);
    if (o == nullptr) return false;
    if (auto* rt = o->getComponent<RectTransform>()) {
      Vec3 c[4];
      rt->worldCorners(c);
      in_.pointer = {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    } else {
      Vec3 s = e_.worldToScreen(o->position());
      in_.pointer = {s.x, s.y};
    }
    in_.held = in_.pressed = true;
    frame();
    in_.held = false;
    in_.released = true;
    frame();
    return true;
  }
  void back() {
    in_.back = true;
    frame();
  }

  std::vector<FrameRecord> frames;
  std::vector<std::string> all;
  long gameWrites = 0;

 private:
  void frame() {
    lines_.clear();
    FrameRecord r;
    r.frame = e_.frameCount();
    r.scene = e_.sceneName();
    const DiskCalls disk = SlowDisk::callsOfThisThread();
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    const double cpu = threadCpuMs();
    const auto start = steady_clock::now();

    // The app's own writes on top of the game's: a preference and a design event every 1.6 s,
    // like taps in an activity. The quiet time between them lets each flush finish, so the
    // next write meets a log that was copied whole (the moment SQLite would start it over).
    if (r.frame % 96 == 0) {
      e_.prefs().setInt("nowaitFrame", static_cast<int>(r.frame));
      e_.analytics().designEvent("nowaitTick");
      ++gameWrites;
    }
    e_.frame(in_, 1.f / kFps);
    in_.pressed = in_.released = in_.back = false;

    r.wallMs = duration<double, std::milli>(steady_clock::now() - start).count();
    r.cpuMs = threadCpuMs() - cpu;
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    r.blocked = after.ru_nvcsw - before.ru_nvcsw;
    r.preempted = after.ru_nivcsw - before.ru_nivcsw;
    const DiskCalls now = SlowDisk::callsOfThisThread();
    r.disk = {now.syncs - disk.syncs, now.writes - disk.writes, now.reads - disk.reads, now.time - disk.time};
    r.inFlight = e_.web().inFlight();
    r.trace = lines_;
    frames.push_back(std::move(r));

    // Pacing, outside the measured time; a late frame does not make the next ones hurry.
    next_ += duration_cast<steady_clock::duration>(duration<double>(1.0 / kFps));
    next_ = std::max(next_, steady_clock::now());
    std::this_thread::sleep_until(next_);
  }

  Engine& e_;
  InputState in_;
  steady_clock::time_point next_;
  std::vector<std::string> lines_;
};

struct Leg {
  std::vector<const char*> taps;
  const char* scene;
};
const Leg kRoute[] = {
    {{"TopTrain/ClinicCar/Button"}, "clinic"},
    {{"TopTrain/SpotCar/Button", "Canvas/AnimalPanel/Grid/7"}, "spot"},
    {{"TopTrain/JigsawCar/Button", "Canvas/AnimalPanel/Grid/7"}, "jigsaw"},
    {{"BottomTrain/ColoringCar/Button"}, "coloring"},
    {{"BottomTrain/DrawingCar/Button"}, "drawing"},
    {{"BottomTrain/PersianLettersCar/Button", "Canvas/PersianLettersMenu/Book"}, "tracingBook"},
    {{"BottomTrain/PersianLettersCar/Button", "Canvas/PersianLettersMenu/Grid/Item1"}, "abecor1"},
};

long countMatching(const std::vector<std::string>& lines, const std::string& pattern) {
  const std::regex re(pattern);
  return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_search(l, re); });
}

class FrameLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each flush of the store's files takes 50 ms, page-cache copies a little; see slow_disk.hpp.
    disk_.setDelays({50ms, 200us, 100us});
    std::string dir = (std::filesystem::temp_directory_path() / "bg-nowait-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dataDir_ = dir;
  }
  void TearDown() override {
    disk_.setDelays({});
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_);
  }

  SlowDisk& disk_ = SlowDisk::install();
  std::filesystem::path dataDir_;
};

TEST_F(FrameLoop, NeverWaitsForHangingRequestsOrASlowDisk) {
  SilentServer server;
  ASSERT_NE(server.port(), 0);
  const std::string host = "http://127.0.0.1:" + std::to_string(server.port());

  std::vector<FrameRecord> frames;
  std::vector<std::string> traced;
  long gameWrites = 0, syncsElsewhere = 0;
  {
    AppOptions options;
    options.assetsDir = BAGHCHE_ASSETS_DIR;
    options.dataDir = dataDir_;
    // Every address the game can ask points at the silent server; time-outs short enough to
    // run out within the run.
    for (const char* key : {"configHost", "probeUrl", "locationA", "locationB", "ipService1", "ipService2", "adHost", "analyticsUrl"})
      options.sets.push_back(std::string(key) + "=" + host + "/" + key);
    options.sets.push_back("webConnectTimeout=2");
    options.sets.push_back("webTotalTimeout=4");
    GameApp app;
    std::string error;
    ASSERT_TRUE(app.init(options, error)) << error;
    // Headless runs wait for a background scene read and do long work in the frame, so frame
    // numbers repeat; a run paced in real time must not, like the window.
    app.engine().waitForLoads = false;
    app.engine().workInBackground = true;

    const long syncsBefore = disk_.syncsEverywhere();
    const long mainSyncsBefore = SlowDisk::callsOfThisThread().syncs;
    ASSERT_TRUE(app.start(error)) << error;
    Pilot pilot(app);
    pilot.wait(6);  // the logo for five seconds, then home until its trains have stopped
    // Each leg taps its way from home into an activity, stays a moment and goes back: the
    // scenes that cut, prepare or decode pictures when they start are all on the way.
    for (const Leg& leg : kRoute) {
      for (const char* path : leg.taps) {
        EXPECT_TRUE(pilot.tap(path)) << path << " in " << app.engine().sceneName();
        pilot.wait(0.8);
      }
      pilot.wait(1.2);
      EXPECT_EQ(app.engine().sceneName(), leg.scene);
      pilot.back();
      pilot.wait(1.2);
      EXPECT_EQ(app.engine().sceneName(), "home") << "back from " << leg.scene;
    }
    EXPECT_EQ(SlowDisk::callsOfThisThread().syncs - mainSyncsBefore, 0) << "the frame thread flushed the disk";
    syncsElsewhere = disk_.syncsEverywhere() - syncsBefore;
    frames = std::move(pilot.frames);
    traced = std::move(pilot.all);
    gameWrites = pilot.gameWrites;
  }
  // The run did what it claims: the scenes loaded, requests hung until they timed out, the
  // store was written from frames and flushed elsewhere.
  EXPECT_EQ(countMatching(traced, " scene home$"), std::size(kRoute) + 1);
  for (const Leg& leg : kRoute) EXPECT_EQ(countMatching(traced, " scene " + std::string(leg.scene) + "$"), 1) << leg.scene;
  EXPECT_GE(countMatching(traced, " request "), 4);
  EXPECT_GE(countMatching(traced, " response .* error Timeout was reached"), 2);
  EXPECT_EQ(countMatching(traced, " response .* ok$"), 0);
  EXPECT_GE(server.accepted(), 4);
  EXPECT_GE(gameWrites, 6);
  EXPECT_EQ(countMatching(traced, " event nowaitTick$"), gameWrites);
  EXPECT_GE(countMatching(traced, " pref (promoIcon|adSession|defAd|vidoeAddProvider) "), 3);
  EXPECT_GT(syncsElsewhere, 0) << "nothing was flushed: the slow disk was never in play";

  std::vector<const FrameRecord*> slowest;
  for (const FrameRecord& f : frames) slowest.push_back(&f);
  std::sort(slowest.begin(), slowest.end(), [](auto* a, auto* b) { return a->wallMs > b->wallMs; });
  std::string report = std::to_string(frames.size()) + " frames, " + std::to_string(countMatching(traced, " request ")) +
                       " requests (" + std::to_string(countMatching(traced, " response .* error Timeout was reached")) +
                       " timed out), " + std::to_string(syncsElsewhere) + " syncs off the frame thread; the slowest frames:";
  for (std::size_t i = 0; i < slowest.size() && i < 5; ++i) report += "\n  " + slowest[i]->describe();
  std::printf("%s\n", report.c_str());

#ifdef BG_SANITIZED
  GTEST_SKIP() << "sanitizer build: frames are several times slower, so the 20 ms budget is not checked (the run"
                  " still checks leaks, and that the frame thread never flushed the disk)";
#else
  std::string over;
  for (const FrameRecord& f : frames)
    if (f.wallMs > kFrameBudgetMs && !f.onlyPreempted()) over += "\n  " + f.describe();
  EXPECT_TRUE(over.empty()) << "frames over " << kFrameBudgetMs << " ms:" << over;
  for (const FrameRecord& f : frames)
    if (f.wallMs > kFrameBudgetMs && f.onlyPreempted()) std::printf("over the budget only by preemption:\n  %s\n", f.describe().c_str());
#endif
}

}  // namespace
}  // namespace bg::test
