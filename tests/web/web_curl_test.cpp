// The curl client against a local server that fails in every way a bad network does. Limits are
// short (connect 1 s, total 2 s) so the whole suite runs in seconds; the loops below poll the
// client the way the frame loop does and give up at a deadline instead of hanging.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "fault_server.hpp"
#include "platform/web.hpp"

namespace bg {
namespace {

using test::FaultServer;
using namespace std::chrono_literals;

WebLimits shortLimits() {
  WebLimits limits;
  limits.connectTimeout = 1;
  limits.totalTimeout = 2;
  return limits;  // the byte caps stay at their defaults: 1 MB text, 4 MB pictures
}

// For checks that a connection closed because of the client's own action: its stall time-out
// (5 s at this total) is far beyond the few milliseconds a cancel takes, and beyond the wait.
WebLimits patientLimits() {
  WebLimits limits;
  limits.totalTimeout = 60;
  return limits;
}
constexpr auto kBeforeTimeouts = std::chrono::seconds(4);

class CurlWebTest : public ::testing::Test {
 protected:
  // Waits in 5 ms steps, polling the client as the frame loop does, until `done` holds.
  bool pollUntil(const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
    return waitUntil(done, limit, client.get());
  }

  static bool waitUntil(const std::function<bool()>& done, std::chrono::seconds limit = 10s,
                        WebClient* polled = nullptr) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (polled) polled->poll();
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  std::optional<WebResult> fetch(const std::string& url, WebKind kind = WebKind::Text) {
    std::optional<WebResult> got;
    const std::uint64_t id = client->start(url, kind, [&](const WebResult& r) { got = r; });
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(pollUntil([&] { return got.has_value(); })) << url << " never finished";
    EXPECT_EQ(client->inFlight(), 0);
    return got;
  }

  FaultServer server;  // declared first: outlives the client
  std::unique_ptr<WebClient> client = makeCurlWebClient(shortLimits());
};

struct Outcome {
  const char* name;
  std::string url;  // "/path" on the plain server, "tls:/path" on the TLS one, "closed" or a whole URL
  WebKind kind;
  bool ok;
  long status;
  std::string error;
  size_t bodySize;
};

const Outcome kOutcomes[] = {
    // The layer does not judge content: an HTML page where a record was expected is a success.
    {"page", "/page", WebKind::Text, true, 200, "", FaultServer::kPage.size()},
    {"probePage", "/page", WebKind::Page, true, 200, "", FaultServer::kPage.size()},
    {"redirectFollowed", "/to-page", WebKind::Text, true, 200, "", FaultServer::kPage.size()},
    {"notFound", "/status/404", WebKind::Text, false, 404, "HTTP/1.1 404 Not Found", 0},
    {"serverError", "/status/500", WebKind::Text, false, 500, "HTTP/1.1 500 Internal Server Error", 0},
    {"refused", "closed", WebKind::Text, false, 0, "Couldn't connect to server", 0},
    {"silentAfterAccept", "/silent", WebKind::Text, false, 0, "Timeout was reached", 0},
    {"oneByteASecond", "/trickle", WebKind::Text, false, 0, "Timeout was reached", 0},
    {"resetMidBody", "/reset", WebKind::Texture, false, 0, "Failure when receiving data from the peer", 0},
    {"declaredOverTextCap", "/bytes/10485760", WebKind::Text, false, 0, "response too large", 0},
    {"undeclaredOverTextCap", "/chunked/10485760", WebKind::Page, false, 0, "response too large", 0},
    {"overImageCap", "/chunked/10485760", WebKind::Texture, false, 0, "response too large", 0},
    {"pictureUnderImageCap", "/bytes/2097152", WebKind::Texture, true, 200, "", 2097152},
    {"sameSizeAsText", "/bytes/2097152", WebKind::Text, false, 0, "response too large", 0},
    {"textAtCap", "/bytes/1048576", WebKind::Text, true, 200, "", 1048576},
    {"redirectLoop", "/loop", WebKind::Text, false, 0, "Number of redirects hit maximum amount", 0},
    {"redirectToFile", "/to-file", WebKind::Text, false, 0, "Unsupported protocol", 0},
    {"redirectToFtp", "/to-ftp", WebKind::Text, false, 0, "Unsupported protocol", 0},
    {"fileUrl", "file:///etc/hostname", WebKind::Text, false, 0, "Unsupported protocol", 0},
    {"untrustedCertificate", "tls:/page", WebKind::Text, false, 0, "SSL peer certificate or SSH remote key was not OK",
     0},
};

void PrintTo(const Outcome& o, std::ostream* os) { *os << o.name << " " << o.url; }

class WebOutcomeTest : public CurlWebTest, public ::testing::WithParamInterface<Outcome> {};

TEST_P(WebOutcomeTest, DeliversTheResultOnPoll) {
  const Outcome& c = GetParam();
  std::string url = c.url;
  if (url.starts_with("/")) url = server.url(url);
  if (url.starts_with("tls:")) url = server.tlsUrl(url.substr(4));
  if (url == "closed") url = "http://127.0.0.1:" + std::to_string(FaultServer::closedPort()) + "/page";
  const auto r = fetch(url, c.kind);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->ok, c.ok);
  EXPECT_EQ(r->status, c.status);
  EXPECT_EQ(r->error, c.error);
  if (c.ok) {
    EXPECT_EQ(r->body.size(), c.bodySize);
  }
}

INSTANTIATE_TEST_SUITE_P(Server, WebOutcomeTest, ::testing::ValuesIn(kOutcomes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurlWebTest, RedirectLoopStopsAfterFiveRedirects) {
  fetch(server.url("/loop"));
  EXPECT_EQ(server.hits("/loop"), 6);  // the request itself and five redirects
}

TEST_F(CurlWebTest, SendsItsNameAndNoCookies) {
  // The cookie set on the way would come back on the redirected request if cookies were kept.
  const auto r = fetch(server.url("/set-cookie"));
  ASSERT_TRUE(r && r->ok);
  EXPECT_NE(r->body.find("User-Agent: Baghche\r\n"), std::string::npos) << r->body;
  EXPECT_EQ(r->body.find("Cookie"), std::string::npos) << r->body;
}

TEST_F(CurlWebTest, EachCallbackGetsItsOwnResult) {
  std::vector<long> statuses(20, -1);
  for (size_t i = 0; i < statuses.size(); ++i) {
    const std::string path = i % 2 ? "/status/404" : "/page";
    client->start(server.url(path), WebKind::Text, [&statuses, i](const WebResult& r) { statuses[i] = r.status; });
  }
  EXPECT_EQ(client->inFlight(), 20);
  ASSERT_TRUE(pollUntil([&] { return client->inFlight() == 0; }));
  for (size_t i = 0; i < statuses.size(); ++i) EXPECT_EQ(statuses[i], i % 2 ? 404 : 200) << i;
}

TEST_F(CurlWebTest, PollReturnsWhileTheServerIsSilent) {
  bool called = false;
  client->start(server.url("/silent"), WebKind::Text, [&](const WebResult&) { called = true; });
  ASSERT_TRUE(pollUntil([&] { return server.hits("/silent") == 1; }));
  for (int i = 0; i < 3; ++i) client->poll();
  EXPECT_FALSE(called);
  EXPECT_EQ(client->inFlight(), 1);
}

TEST_F(CurlWebTest, CancelAbortsTheTransferAndTheCallbackNeverRuns) {
  client = makeCurlWebClient(patientLimits());
  bool called = false;
  const std::uint64_t id =
      client->start(server.url("/silent"), WebKind::Text, [&](const WebResult&) { called = true; });
  ASSERT_TRUE(pollUntil([&] { return server.hits("/silent") == 1; }));
  client->cancel(id);
  EXPECT_EQ(client->inFlight(), 0);
  EXPECT_TRUE(pollUntil([&] { return server.hangups() == 1; }, kBeforeTimeouts)) << "the connection was left open";
  client->cancel(id);  // twice is harmless
  client->poll();
  EXPECT_FALSE(called);
}

TEST_F(CurlWebTest, CancelDropsAResultAlreadyWaitingForPoll) {
  bool cancelledRan = false;
  bool laterRan = false;
  const std::uint64_t id =
      client->start(server.url("/page"), WebKind::Text, [&](const WebResult&) { cancelledRan = true; });
  // No polling until the cancel; meanwhile the worker finishes and queues the result.
  ASSERT_TRUE(waitUntil([&] { return server.hits("/page") == 1; }));
  std::this_thread::sleep_for(300ms);
  client->cancel(id);
  client->start(server.url("/page"), WebKind::Text, [&](const WebResult&) { laterRan = true; });
  ASSERT_TRUE(pollUntil([&] { return laterRan; }));
  EXPECT_FALSE(cancelledRan);
}

TEST_F(CurlWebTest, ACallbackMayCancelARequestWhoseResultIsAlsoReady) {
  int ran = 0;
  std::uint64_t a = 0, b = 0;
  a = client->start(server.url("/page"), WebKind::Text, [&](const WebResult&) { ++ran, client->cancel(b); });
  b = client->start(server.url("/page"), WebKind::Text, [&](const WebResult&) { ++ran, client->cancel(a); });
  ASSERT_TRUE(waitUntil([&] { return server.hits("/page") == 2; }));
  std::this_thread::sleep_for(300ms);  // both results queued, most likely delivered by one poll
  ASSERT_TRUE(pollUntil([&] { return client->inFlight() == 0; }));
  EXPECT_EQ(ran, 1);
}

TEST_F(CurlWebTest, ACallbackMayStartTheNextRequest) {
  std::optional<WebResult> second;
  client->start(server.url("/status/503"), WebKind::Text, [&](const WebResult& first) {
    EXPECT_EQ(first.error, "HTTP/1.1 503 Service Unavailable");
    client->start(server.url("/page"), WebKind::Page, [&](const WebResult& r) { second = r; });
  });
  ASSERT_TRUE(pollUntil([&] { return second.has_value(); }));
  EXPECT_TRUE(second->ok);
}

TEST_F(CurlWebTest, DestroyingTheClientAbortsTransfersWithoutCallbacks) {
  client = makeCurlWebClient(patientLimits());
  int called = 0;
  for (const char* path : {"/silent", "/silent", "/silent", "/trickle"})
    client->start(server.url(path), WebKind::Texture, [&](const WebResult&) { ++called; });
  ASSERT_TRUE(pollUntil([&] { return server.hits("/silent") == 3 && server.hits("/trickle") == 1; }));
  client.reset();
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(waitUntil([&] { return server.hangups() == 3; }, kBeforeTimeouts)) << "transfers outlived their client";
}

}  // namespace
}  // namespace bg
