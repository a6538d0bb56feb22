// The analytics uploader against a small collector on 127.0.0.1: what gets posted, what leaves
// the queue, and that nothing is lost to a failing collector, a dead process or a stop mid-post.
#include "platform/analytics_uploader.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/event_queue.hpp"
#include "store_fixture.hpp"

namespace bg::test {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// One HTTP request a connection. `reply` turns the posted batch into status and body; an empty
// optional closes the connection without an answer. The accept loop runs until the collector is
// destroyed or a minute has passed, whichever comes first.
class Collector {
 public:
  struct Answer {
    int status = 200;
    std::string body;
    // Holds the connection open, which the client sees as a server that never answers. That
    // differs from status 0, where the connection is closed without a response.
    bool hang = false;  // read the request, then say nothing until shut down
  };
  using Reply = std::function<Answer(const Json& batch)>;

  // Port 0 lets the system pick a free port, which getsockname then reads back for url(). The
  // socket listens before the thread starts, so a client may connect as soon as the constructor
  // returns; early connections wait in the backlog.
  Collector() {
    listen_ = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(listen_, 16);
    socklen_t len = sizeof addr;
    getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  // The flag has to be set before the join, as it ends the accept loop, a read in progress and a
  // hanging reply. The socket is closed last, when the thread no longer polls it.
  ~Collector() {
    done_ = true;
    thread_.join();
    close(listen_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
  // Applies from the next request whose body has been read; a reply already being made keeps the
  // function it copied.
  void setReply(Reply r) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(r);
  }
  // Returns a copy, so a test can walk through it while the collector's thread adds more batches.
  std::vector<Json> batches() const {
    std::lock_guard lock(mutex_);
    return batches_;
  }
  // How many times each event id was posted.
  std::map<long long, int> timesPosted() const {
    std::map<long long, int> n;
    for (const Json& b : batches())
      for (const Json& e : b["events"]) ++n[e["id"].get<long long>()];
    return n;
  }

  // The normal answer, and the default while no reply is set: an object whose "ack" array repeats
  // each id of the batch, for example {"ack":[1,2]}.
  static Answer ackAll(const Json& batch) {
    Json ids = Json::array();
    for (const Json& e : batch["events"]) ids.push_back(e["id"]);
    return {200, Json{{"ack", ids}}.dump()};
  }

 private:
  // Connections are handled one after another on this thread, so a hanging reply also holds up
  // later ones. The 20 ms poll bounds how long the destructor waits for the flag to be noticed.
  void serve() {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (!done_ && std::chrono::steady_clock::now() < end) {
      pollfd p{listen_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int fd = accept(listen_, nullptr, nullptr);
      if (fd >= 0) handle(fd);
    }
  }
  // A request may arrive in several reads, so the text is gathered until the headers have ended
  // and as many body bytes as Content-Length names are there. A client that stalls is given up
  // after 5 s.
  void handle(int fd) {
    std::string in;
    size_t bodyAt = std::string::npos, length = 0;
    char buf[4096];
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!done_ && std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) break;
      in.append(buf, static_cast<size_t>(n));
      // The blank line is searched for until found once; the body starts four characters after it.
      // The length follows the 16 characters of "Content-Length: ", and without that header it
      // counts as 0.
      if (bodyAt == std::string::npos && (bodyAt = in.find("\r\n\r\n")) != std::string::npos) {
        bodyAt += 4;
        auto at = in.find("Content-Length: ");
        length = at == std::string::npos ? 0 : std::stoul(in.substr(at + 16));
      }
      if (bodyAt != std::string::npos && in.size() >= bodyAt + length) break;
    }
    // With exceptions turned off, bad JSON becomes a discarded value. A throw on this thread would
    // end the whole test program.
    Json batch = bodyAt == std::string::npos ? Json() : Json::parse(in.substr(bodyAt), nullptr, false);
    Reply reply;
    {
      // The batch is stored before the reply is made, so a test can see a post that is still
      // unanswered. The reply is copied and called outside the lock; otherwise a hanging one would
      // block batches() and setReply().
      std::lock_guard lock(mutex_);
      batches_.push_back(batch);
      reply = reply_;
    }
    Answer a = reply ? reply(batch) : ackAll(batch);
    if (a.hang) {
      while (!done_) std::this_thread::sleep_for(10ms);
    } else if (a.status > 0) {
      std::string out = "HTTP/1.1 " + std::to_string(a.status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                        std::to_string(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body;
      (void)!write(fd, out.data(), out.size());
    }
    close(fd);
  }

  int listen_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> done_{false};
  // Guards `reply_` and `batches_`, which the test and the collector's thread both use.
  mutable std::mutex mutex_;
  Reply reply_;
  std::vector<Json> batches_;
};

// Waits (bounded) for a condition the uploader's thread brings about.
bool eventually(const std::function<bool()>& cond) {
  // The 20 s limit turns a condition that never comes true into a failed test instead of an
  // endless one. The last check after the loop catches a change made during the final sleep.
  const auto end = std::chrono::steady_clock::now() + 20s;
  while (std::chrono::steady_clock::now() < end) {
    if (cond()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return cond();
}

// Waits of a few milliseconds let a test go through several retries quickly, while the timeouts
// stay long enough for a slow machine.
UploaderOptions quick() {
  UploaderOptions o;
  o.pollInterval = 20ms;
  o.retryMin = 10ms;
  o.retryMax = 40ms;
  o.connectTimeoutSeconds = 5;
  o.totalTimeoutSeconds = 10;
  return o;
}

class AnalyticsUploaderTest : public StoreFixture {
 protected:
  // The test's EventQueue and the uploader both open this file, so the test sees removals by the
  // uploader through its own queue object.
  std::filesystem::path file() const { return dir_ / "events.sqlite"; }
};

TEST_F(AnalyticsUploaderTest, PostsTheQueueAsJsonAndRemovesWhatWasAcknowledged) {
  EventQueue game(file());
  // Both events are queued before the uploader starts, so the first batch must hold the two
  // together, oldest first.
  const long long first = game.append("PromoClicked:Pelno");
  game.append("PromoClicked:Tobisk");
  Collector collector;
  AnalyticsUploader uploader;
  ASSERT_TRUE(uploader.start(collector.url(), file(), quick()));

  ASSERT_TRUE(eventually([&] { return game.size() == 0; }));
  const Json batch = collector.batches().at(0);
  ASSERT_EQ(batch["events"].size(), 2u);
  EXPECT_EQ(batch["events"][0]["id"], first);
  EXPECT_EQ(batch["events"][0]["name"], "PromoClicked:Pelno");
  EXPECT_EQ(batch["events"][1]["name"], "PromoClicked:Tobisk");
  EXPECT_GT(batch["events"][0]["timeMs"].get<long long>(), 0);
  const std::string install = batch["install"].get<std::string>();
  // The install id has 32 characters and must be the same in later batches, which is checked after
  // the second post.
  EXPECT_EQ(install.size(), 32u);

  // A later event, with a wake-up as the game gives it, goes out in a batch of its own.
  game.append("Timezone:Iran");
  uploader.wake();
  ASSERT_TRUE(eventually([&] { return game.size() == 0; }));
  EXPECT_EQ(collector.batches().back()["install"], install);
  // An empty queue alone would not show a double post; counting each id at the collector does.
  for (auto [id, times] : collector.timesPosted()) EXPECT_EQ(times, 1) << "event " << id;
  EXPECT_EQ(uploader.stats().acknowledged, 3u);
}

// Whatever the collector does short of acknowledging, the events stay; once it acknowledges,
// they go.
TEST_F(AnalyticsUploaderTest, KeepsEverythingTheCollectorDidNotAcknowledge) {
  // An "ack" inside a 500 response must not count, nor ids that were not in the batch, nor an
  // "ack" that is not a list. Status 0 makes the collector hang up without a response.
  const std::pair<const char*, Collector::Answer> cases[] = {
      {"server error", {500, R"({"ack": [1, 2]})"}},
      {"not json", {200, "thanks"}},
      {"ids it was not sent", {200, R"({"ack": [999, -1]})"}},
      {"ack of the wrong shape", {200, R"({"ack": "all"})"}},
      {"no answer at all", {0, ""}},
  };
  for (const auto& [label, answer] : cases) {
    SCOPED_TRACE(label);
    // Each case starts with an empty queue; the queue and uploader of the previous one are already
    // gone when the file is removed.
    std::filesystem::remove(file());
    EventQueue game(file());
    game.append("a");
    game.append("b");
    Collector collector;
    collector.setReply([a = answer](const Json&) { return a; });
    AnalyticsUploader uploader;
    ASSERT_TRUE(uploader.start(collector.url(), file(), quick()));
    // Waiting for three failures shows that these answers count as failed posts and that the
    // uploader keeps trying, before the queue is checked for losses.
    ASSERT_TRUE(eventually([&] { return uploader.stats().failedPosts >= 3; }));
    EXPECT_EQ(game.size(), 2u);

    // The same uploader now gets a proper answer and must recover without a restart.
    collector.setReply(Collector::ackAll);
    ASSERT_TRUE(eventually([&] { return game.size() == 0; }));
    uploader.stop();
  }
}

TEST_F(AnalyticsUploaderTest, APartialAcknowledgementRemovesOnlyThoseAndTheRestIsSentAgain) {
  EventQueue game(file());
  for (const char* name : {"e1", "e2", "e3", "e4"}) game.append(name);
  Collector collector;
  // Stores the last event of each batch only.
  collector.setReply([](const Json& batch) {
    // Acknowledging just the last id makes the queue shrink from its end. If a batch holds the
    // whole queue, four posts acknowledge e4, e3, e2 and e1 in turn.
    return Collector::Answer{200, Json{{"ack", {batch["events"].back()["id"]}}}.dump()};
  });
  AnalyticsUploader uploader;
  ASSERT_TRUE(uploader.start(collector.url(), file(), quick()));
  ASSERT_TRUE(eventually([&] { return game.size() == 0; }));

  // Every acknowledged event was never posted again.
  std::set<long long> acked;
  for (const Json& b : collector.batches()) {
    // Each batch is checked against the ids acknowledged before it, and its own last id is added
    // afterwards; the other way round, each batch would fail on its own event.
    for (const Json& e : b["events"]) EXPECT_FALSE(acked.count(e["id"].get<long long>())) << e;
    acked.insert(b["events"].back()["id"].get<long long>());
  }
  EXPECT_EQ(acked.size(), 4u);
}

TEST_F(AnalyticsUploaderTest, EventsOfARunThatDiedOfflineAreUploadedOnceByTheNext) {
  // The first run queues events with no collector anywhere and is killed.
  inChild(ChildEnd::Kill, [&] {
    // This runs in a child process that is killed, so no destructor gets to save anything. What
    // the next run finds must already have been in the file.
    EventQueue game(file());
    game.append("Timezone:NotIran");
    game.append("PromoClicked:Tobisk");
    AnalyticsUploader uploader;
    // Nothing is expected to listen on port 1, so posts are refused and the events stay queued.
    uploader.start("http://127.0.0.1:1/events", file(), quick());
    std::this_thread::sleep_for(100ms);
  });

  Collector collector;
  {
    AnalyticsUploader uploader;
    ASSERT_TRUE(uploader.start(collector.url(), file(), quick()));
    // This uploader's own count reaches 2 once both events of the dead run are acknowledged;
    // leaving the block then ends it before the third run starts.
    ASSERT_TRUE(eventually([&] { return uploader.stats().acknowledged == 2; }));
  }
  // A third run finds nothing left to send.
  {
    EventQueue game(file());
    AnalyticsUploader uploader;
    ASSERT_TRUE(uploader.start(collector.url(), file(), quick()));
    // 100 ms cover several polls of 20 ms, enough for a leftover event to be posted if there were
    // one.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(uploader.stats().posts, 0u);
    EXPECT_EQ(game.size(), 0u);
  }
  // Two ids, each posted once over all the runs, rule out both a loss and a repeat after the kill.
  const auto times = collector.timesPosted();
  ASSERT_EQ(times.size(), 2u);
  for (auto [id, n] : times) EXPECT_EQ(n, 1) << "event " << id;
}

TEST_F(AnalyticsUploaderTest, StopCutsShortAPostThatGetsNoAnswer) {
  EventQueue game(file());
  game.append("a");
  Collector collector;
  // The third value is `hang`: the post is read and recorded but never answered.
  collector.setReply([](const Json&) { return Collector::Answer{0, "", true}; });
  AnalyticsUploader uploader;
  UploaderOptions slow = quick();
  slow.totalTimeoutSeconds = 600;  // only stop() can end the wait
  ASSERT_TRUE(uploader.start(collector.url(), file(), slow));
  // The recorded batch proves that the post is under way, so stop() really interrupts a wait and
  // does not just end an idle uploader.
  ASSERT_TRUE(eventually([&] { return !collector.batches().empty(); }));
  uploader.stop();
  EXPECT_FALSE(uploader.running());
  // Without an acknowledgement the event stays in the queue for a later run, even though the
  // collector has received it.
  EXPECT_EQ(game.size(), 1u);
}

// An empty address switches uploading off: start() returns false and leaves nothing running that
// would need a stop().
TEST_F(AnalyticsUploaderTest, WithoutACollectorAddressNothingStarts) {
  AnalyticsUploader uploader;
  EXPECT_FALSE(uploader.start("", file()));
  EXPECT_FALSE(uploader.running());
}

}  // namespace
}  // namespace bg::test
