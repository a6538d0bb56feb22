// The Google build's region check as a state machine: each path from the server's answer through
// the location and IP services to the time zone, with the codes, events and the decision.
#include "online_fixture.hpp"

namespace bg::test {
namespace {

constexpr const char* kTehran = "(UTC+03:30) Iran Standard Time (Asia/Tehran)";
constexpr const char* kBerlin = "(UTC+01:00) Central European Standard Time (Europe/Berlin)";
// The offset has the size of Tehran's but lies behind UTC. The path that uses it expects
// Timezone:Iran and the full game, so it pins that the sign of the offset does not matter.
constexpr const char* kNewfoundland = "(UTC-03:30) Newfoundland Standard Time (America/St_Johns)";

// `ok` decides where `text` goes: into the body with status 200, or into the error with status 0.
struct Answer {
  const char* part;  // the request it answers, by a piece of its address
  bool ok;
  const char* text;  // the body, or the error text of a failure
};

// One row of the state table. `answers` are given in this order, `codes` is the last text of the
// on-screen line, and `events` must match the whole traced list, including its order.
struct Path {
  const char* name;
  const char* zone;
  std::vector<Answer> answers;
  bool full;
  const char* codes;
  std::vector<std::string> events;
};

const Answer kIran = {"geo-a.test/json.gp", true, R"({"geoplugin_countryName":"Iran","geoplugin_countryCode":"IR"})"};
const Answer kGermany = {"geo-a.test/json.gp", true, R"({"geoplugin_countryName":"Germany"})"};
// The request succeeds but the body names no country. That counts as a failure of service A too,
// shown as CC1X2 where a failed request shows CC1X.
const Answer kNoCountryA = {"geo-a.test/json.gp", true, R"({"geoplugin_status":404})"};
const Answer kFailA = {"geo-a.test/json.gp", false, "Couldn't connect to server"};
const Answer kFailIp1 = {"ip1.test/", false, "Timeout was reached"};
const Answer kFailIp2 = {"ip2.test/ip", false, "Couldn't resolve host name"};

class RegionTest : public OnlineTest {
 protected:
  // The market has to be set before loadHome(), because the region check already starts while the
  // scene loads.
  RegionTest() { w.settings.set("market", "google"); }

  // Steps two frames, keeping the last text of the on-screen code line (a limited decision
  // takes the line away with the home scene).
  void stepAndReadCodes(int frames = 2) {
    // Reading before each step matters: the step that applies a limited decision removes the line,
    // and `codes` then still holds what it said a frame earlier.
    for (int i = 0; i < frames; ++i) {
      if (manager().log) codes = manager().log->text;
      w.step();
    }
    // Picks up text written by the last step, if the line is still there.
    if (manager().log) codes = manager().log->text;
  }

  std::vector<std::string> events() const {
    std::vector<std::string> out;
    // Cuts the six characters of "event " so the tests compare bare event names.
    for (auto& l : w.traced("^event ")) out.push_back(l.substr(6));
    return out;
  }

  // A full decision lifts the blocker, switches on music and bee and moves on to the configuration
  // record. The waiting request at the end proves that the start-up went on after the check and
  // did not just stop.
  void expectFull() {
    EXPECT_FALSE(manager().isCheckingLimit);
    EXPECT_FALSE(manager().isLimited);
    EXPECT_FALSE(shown(manager().block));
    EXPECT_TRUE(manager().music->activeSelf());
    EXPECT_TRUE(manager().bee->activeSelf());
    EXPECT_TRUE(w.web.has("/add/abecorgoogle9.php?token=")) << "the configuration record comes next";
  }
  void expectLimited() {
    EXPECT_FALSE(manager().isCheckingLimit);
    EXPECT_TRUE(manager().isLimited);
    EXPECT_EQ(w.engine().sceneName(), "homeL");
    EXPECT_FALSE(w.engine().findObject("Block")) << "the blocker went with the home scene";
  }

  std::string codes;
};

TEST_F(RegionTest, CheckStartsAtLoadBlockingTheHomeScreen) {
  loadHome();
  EXPECT_TRUE(manager().isCheckingLimit);
  EXPECT_TRUE(shown(manager().block));
  EXPECT_FALSE(manager().music->activeSelf()) << "music and bee wait for the decision";
  EXPECT_FALSE(manager().bee->activeSelf());
  // Exactly one request waits: the configuration record is not asked for until the region is
  // decided.
  ASSERT_EQ(w.web.pending.size(), 1u);
  // The token pattern allows "e" and "-" because a very small float may be written with an
  // exponent, such as 1e-05.
  EXPECT_TRUE(std::regex_match(w.web.pending[0].url, std::regex(R"(http://publisher\.test/add/limitcheck7\.php\?token=[0-9.e-]+)")));
  EXPECT_TRUE(w.tracedAny("^log CheckLimited\\.\\.\\.$"));
}

// The server's 1 means limited and 2 full; 0 or any other answer leaves it to the device. Service
// A is asked first. If it fails or names no country, an IP service supplies the address for
// service B, the second IP service stepping in when the first gives none. Iran from A or B means
// full; another country or no result leaves it to the time zone. For example, A fails, B says
// France and the zone is Tehran: the game is full.
TEST_F(RegionTest, EveryPathEndsInTheDecisionOfTheStateTable) {
  const Path paths[] = {
      {"server says limited", kTehran, {{"limitcheck7", true, "1"}}, false, "", {}},
      {"server says full", kBerlin, {{"limitcheck7", true, "2"}}, true, "", {}},
      {"service A names Iran", kBerlin, {{"limitcheck7", true, " 0\n"}, kIran}, true, "",
       {"CheckCountry1:Start", "CheckCountry1:Iran"}},
      {"service A names another country", kBerlin, {{"limitcheck7", true, "0"}, kGermany}, false, "",
       {"CheckCountry1:Start", "Timezone:NotIran", "CheckCountry1:NotIran"}},
      {"another country, but 03:30 behind", kNewfoundland, {{"limitcheck7", true, "0"}, kGermany}, true, "",
       {"CheckCountry1:Start", "Timezone:Iran", "CheckCountry1:NotIran"}},
      {"A and both IP services fail, Tehran", kTehran, {{"limitcheck7", true, "0"}, kFailA, kFailIp1, kFailIp2}, true, "CC1X |",
       {"CheckCountry1:Start", "CheckCountry1:Fail", "CheckCountry2:Start", "CheckCountry2:IpFail", "Timezone:Iran"}},
      {"A has no country, B names Iran", kBerlin,
       {{"limitcheck7", true, "0"}, kNoCountryA, {"ip1.test/", true, "203.0.113.7\n"}, {"geo-b.test/203.0.113.7/json/", true, R"({"country":"Iran"})"}},
       true, "CC1X2 |", {"CheckCountry1:Start", "CheckCountry1:Fail", "CheckCountry2:Start", "CheckCountry2:Iran"}},
      {"a portal page is no address; B fails", kBerlin,
       {{"limitcheck7", true, "0"}, kFailA, {"ip1.test/", true, "<html>Log in to the hotel Wi-Fi</html>"},
        {"ip2.test/ip", true, "2001:db8::1"}, {"geo-b.test/2001:db8::1/json/", false, "HTTP/1.1 503 Service Unavailable"}},
       false, "CC1X |", {"CheckCountry1:Start", "CheckCountry1:Fail", "CheckCountry2:Start", "CheckCountry2:Fail", "Timezone:NotIran"}},
      {"empty IP answer; B without country", kTehran,
       {{"limitcheck7", true, "0"}, kNoCountryA, {"ip1.test/", true, ""}, {"ip2.test/ip", true, "198.51.100.4"},
        {"geo-b.test/198.51.100.4/json/", true, R"({"error":true})"}},
       true, "CC1X2 |CC2X2 |",
       {"CheckCountry1:Start", "CheckCountry1:Fail", "CheckCountry2:Start", "CheckCountry2:Fail", "Timezone:Iran"}},
      {"B names another country", kTehran,
       {{"limitcheck7", true, "0"}, kFailA, {"ip1.test/", true, "192.0.2.1"}, {"geo-b.test/192.0.2.1/json/", true, R"({"country":"France"})"}},
       true, "CC1X |", {"CheckCountry1:Start", "CheckCountry1:Fail", "CheckCountry2:Start", "Timezone:Iran", "CheckCountry2:NotIran"}},
      {"server answers a web page", kBerlin, {{"limitcheck7", true, "<html>portal</html>"}, kIran}, true, "",
       {"CheckCountry1:Start", "CheckCountry1:Iran"}},
      {"server answers 7", kBerlin, {{"limitcheck7", true, "7"}, kGermany}, false, "",
       {"CheckCountry1:Start", "Timezone:NotIran", "CheckCountry1:NotIran"}},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    // All paths share one World, so state, trace and codes are cleared before each; otherwise
    // events() would also return those of earlier paths.
    resetGameState();
    w.lines.clear();
    codes.clear();
    // Set before the scene loads, so that the zone is in place whenever the check gets to it.
    w.device.timezoneOverride = p.zone;
    loadHome();
    for (const Answer& a : p.answers) {
      // An answer fits only a request that is already waiting, so this also checks the order in
      // which the services are asked. A path that skips or swaps a service stops here and names
      // what was waiting instead.
      ASSERT_TRUE(w.web.answer(a.part, {a.ok, a.ok ? 200 : 0, a.ok ? "" : a.text, a.ok ? a.text : ""}))
          << "nothing asked " << a.part << "; waiting: " << (w.web.pending.empty() ? "none" : w.web.pending.back().url);
      stepAndReadCodes();
    }
    if (p.full) expectFull();
    else expectLimited();
    EXPECT_EQ(codes, p.codes);
    EXPECT_EQ(events(), p.events);
    EXPECT_FALSE(w.web.has(".test/json") || w.web.has("ip1.test") || w.web.has("ip2.test")) << "a service was left waiting";
  }
}

// Compares the complete list of log lines, so an extra, missing or reordered line fails. "abc" is
// logged as received and then explained, and the address from the IP service reappears in the
// request to service B.
TEST_F(RegionTest, LogLinesOfTheDevicePath) {
  w.device.timezoneOverride = kBerlin;
  loadHome();
  ASSERT_TRUE(w.web.ok("limitcheck7", "abc"));
  w.step(2);
  ASSERT_TRUE(w.web.fail("geo-a.test", "Couldn't connect to server"));
  w.step(2);
  ASSERT_TRUE(w.web.ok("ip1.test", "192.0.2.9"));
  w.step(2);
  ASSERT_TRUE(w.web.fail("geo-b.test/192.0.2.9/json/", "Timeout was reached"));
  w.step(2);
  std::vector<std::string> logs;
  // Drops the four characters of "log ".
  for (auto& l : w.traced("^log ")) logs.push_back(l.substr(4));
  const std::vector<std::string> expected = {"CheckLimited...",
                                             "CheckLimited: abc",
                                             "CheckLimited: the answer is not 0, 1 or 2; the device decides",
                                             "CheckCountry ERROR: Couldn't connect to server",
                                             "IP: 192.0.2.9",
                                             "CheckCountry2 ERROR: Timeout was reached"};
  EXPECT_EQ(logs, expected);
}

// Two failed rounds and a good one. A failed check is followed by a connection probe, whose result
// changes the code on screen but not the outcome: the panel opens either way, and the game stays
// blocked until the player retries.
TEST_F(RegionTest, ServerFailureShowsTheNoConnectionPanelAndRetryStartsOver) {
  loadHome();
  ASSERT_TRUE(w.web.fail("limitcheck7", "Couldn't connect to server"));
  w.step(2);
  EXPECT_TRUE(w.tracedAny("^log CheckLimited ERROR: Couldn't connect to server$"));
  EXPECT_EQ(manager().log->text, "ServerX |");
  // 1.9 s stays short of the probe's 2 s delay, and the 0.2 s that follow take it past.
  w.seconds(1.9);
  EXPECT_FALSE(w.web.has("probe.test")) << "the probe waits 2 s";
  w.seconds(0.2);
  ASSERT_TRUE(w.web.ok("probe.test", "<html>ok</html>"));
  w.step(2);
  EXPECT_TRUE(shown(manager().noNet));
  EXPECT_TRUE(shown(manager().block));
  EXPECT_TRUE(manager().isCheckingLimit);
  // The probe succeeded, so the device is online and it is the publisher's server that failed. The
  // panel still opens, since without that answer there is no decision.
  EXPECT_EQ(manager().log->text, "ServerX |NetOK |");
  EXPECT_EQ(events(), (std::vector<std::string>{"CheckLimited:Fail", "ServerError:1"}));
  EXPECT_TRUE(w.web.pending.empty()) << "no automatic retry";

  // The retry button, pressed like a child would.
  GameObject* retry = manager().noNet->findChild("Card/Retry");
  // The tap goes through the input path, so it also proves that the blocker does not cover the
  // button. The panel closes at once while the blocker stays up for the new check.
  tapUi(retry);
  EXPECT_FALSE(shown(manager().noNet));
  EXPECT_TRUE(shown(manager().block));
  ASSERT_TRUE(w.web.fail("limitcheck7", "HTTP/1.1 502 Bad Gateway"));
  w.step(2);
  w.seconds(2.1);
  ASSERT_TRUE(w.web.fail("probe.test", "Couldn't resolve host name"));
  w.step(2);
  // Codes are appended across retries and not cleared, so the line keeps the history of both
  // rounds.
  EXPECT_EQ(manager().log->text, "ServerX |NetOK |ServerX |NetX |");
  EXPECT_TRUE(shown(manager().noNet));

  tapUi(retry);
  ASSERT_TRUE(w.web.ok("limitcheck7", "2"));
  w.step(2);
  expectFull();
  EXPECT_FALSE(shown(manager().noNet));
}

// Limit() and Full() each settle the check by themselves: the server's request is never answered
// here. One frame is enough for the result to show. The scene is loaded afresh in between because
// Limit() has replaced it.
TEST_F(RegionTest, LimitAndFullAsOperations) {
  w.device.timezoneOverride = kBerlin;
  loadHome();
  manager().Limit();
  w.step();
  expectLimited();
  resetGameState();
  loadHome();
  manager().Full();
  w.step();
  expectFull();
}

}  // namespace
}  // namespace bg::test
