// The offline client stands in for the network in --offline runs and in every other unit test,
// so it has to behave like a network that is down: results only from poll(), cancel honoured.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/web.hpp"

namespace bg {
namespace {

// Drives the offline WebClient by hand: each test queues requests with start(), then calls poll()
// and checks inFlight() and the variables its callbacks captured by reference. Nothing here sleeps
// or waits for a deadline, so a test can say exactly which poll() must deliver a result. Each test
// gets a fresh client from the fixture.
class OfflineWebTest : public ::testing::Test {
 protected:
  std::unique_ptr<WebClient> client = makeOfflineWebClient();
};

TEST_F(OfflineWebTest, EveryRequestFailsAtTheNextPoll) {
  std::vector<WebResult> got;
  for (WebKind kind : {WebKind::Text, WebKind::Texture, WebKind::Page})
    client->start("http://127.0.0.1/x", kind, [&](const WebResult& r) { got.push_back(r); });
  EXPECT_TRUE(got.empty()) << "a callback ran inside start()";
  EXPECT_EQ(client->inFlight(), 3);
  client->poll();
  // Fatal, because with an empty list the loop below would pass without checking anything.
  ASSERT_EQ(got.size(), 3u);
  for (const WebResult& r : got) {
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error, "offline");
    EXPECT_TRUE(r.body.empty());
  }
  EXPECT_EQ(client->inFlight(), 0);
  client->poll();
  EXPECT_EQ(got.size(), 3u) << "a result was delivered twice";
}

TEST_F(OfflineWebTest, CancelledCallbackNeverRuns) {
  int ran = 0;
  const std::uint64_t a = client->start("a", WebKind::Text, [&](const WebResult&) { ran += 1; });
  // The different increments show who ran: 10 means only b, 1 only a, 11 both.
  const std::uint64_t b = client->start("b", WebKind::Text, [&](const WebResult&) { ran += 10; });
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  client->cancel(a);
  EXPECT_EQ(client->inFlight(), 1);
  client->poll();
  EXPECT_EQ(ran, 10);
}

TEST_F(OfflineWebTest, ARequestStartedByACallbackWaitsForTheNextPoll) {
  std::optional<WebResult> second;
  client->start("first", WebKind::Text, [&](const WebResult&) {
    client->start("second", WebKind::Text, [&](const WebResult& r) { second = r; });
  });
  client->poll();
  EXPECT_FALSE(second) << "a chain of requests would run inside one frame";
  EXPECT_EQ(client->inFlight(), 1);
  client->poll();
  // Must stop the test here on failure, since the next line dereferences the optional.
  ASSERT_TRUE(second);
  EXPECT_EQ(second->error, "offline");
}

TEST_F(OfflineWebTest, ACallbackMayCancelAnotherDueInTheSamePoll) {
  int ran = 0;
  std::uint64_t later = 0;
  // Captures later by reference: it is still 0 here and holds the second id by the time poll()
  // runs. Delivery in start order matters too, as the reverse would leave ran at 2.
  client->start("first", WebKind::Text, [&](const WebResult&) { ++ran, client->cancel(later); });
  later = client->start("second", WebKind::Text, [&](const WebResult&) { ++ran; });
  client->poll();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(client->inFlight(), 0);
}

}  // namespace
}  // namespace bg
