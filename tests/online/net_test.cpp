// The online components over real HTTP: the game's curl client against the project's own nginx
// (server/serve.sh on a free loopback port in a temporary folder) and against local stand-ins
// for the decision server, the probe page, the location and IP services, some of which fail on
// purpose. Frames run a real millisecond apart so the web worker gets its turns; every wait has
// a deadline.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include "online/ads.hpp"
#include "online/myAddManager.hpp"
#include "online_fixture.hpp"
#include "stub_server.hpp"

namespace bg::test {
namespace {

namespace fs = std::filesystem;

// The fixture world with the real web client instead of the FakeWeb.
class NetWorld {
 public:
  explicit NetWorld(const WebLimits& limits) : prefs(""), events(""), analytics(&events), assets(World::realAssets()) {
    resetGameState();
    resetAdSdk();
    web = makeCurlWebClient(limits);
    audio = makeSilentAudioBackend();
    codec = makeSdlImageCodec();
    assets.setCodec(codec.get());
    assets.addScene("homeL", nlohmann::json::parse(R"({"objects": [{"name": "LimitedHome"}]})"));
    assets.addScene("plain", nlohmann::json::parse(R"({"objects": [{"name": "Thing"}]})"));
    // These are raw pointers to this object's own members, and the trace sink below captures this:
    // a NetWorld must not be moved or copied once built.
    EngineServices s{&prefs, &settings, web.get(), audio.get(), &analytics, &device};
    engine = std::make_unique<Engine>(assets, s);
    engine->minLoadSeconds = 0;
    settings.set("appVersion", "1.0");
    trace().frame = 0;
    trace().sink = [this](const std::string& line) { lines.push_back(line); };
  }
  // The sink goes before the engine, so trace lines from the engine's teardown are not pushed into
  // this world. It must not outlast this body either, because lines is destroyed right after it.
  // The game state is reset last, once no engine runs on it.
  ~NetWorld() {
    resetAdSdk();
    trace().sink = nullptr;
    engine.reset();
    resetGameState();
  }

  void load(const std::string& name) {
    std::string error;
    ASSERT_TRUE(engine->loadSceneNow(name, error)) << error;
  }
  void loadHome() {
    assets.addScene("online_home", nlohmann::json::parse(kOnlineHome));
    load("online_home");
  }
  // Game time moves a fixed 1/60 second per call whatever the clock says, so 60 frames make one
  // game second, even if runUntil gets through them faster.
  void step() { engine->frame({}, 1.f / 60); }
  // Frames until `done` holds; false at the deadline (wall-clock seconds).
  bool runUntil(const std::function<bool()>& done, double seconds = 15) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the deadline and before the first frame, so one that already
    // holds costs no frame. The steady clock keeps the deadline right when the system time is
    // changed.
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // True at the first check that finds no request outstanding. A response handled in a later frame
  // may start another, so this means quiet now, not finished for good.
  bool settled(double seconds = 15) {
    return runUntil([&] { return web->inFlight() == 0; }, seconds);
  }
  // Each line starts with a frame mark and a space; the pattern sees only the text after it, so ^
  // anchors at words such as log or request. The lines returned still carry the mark.
  std::vector<std::string> traced(const std::string& pattern) const {
    std::regex re(pattern);
    std::vector<std::string> out;
    for (auto& l : lines)
      if (std::regex_search(l.substr(l.find(' ') + 1), re)) out.push_back(l);
    return out;
  }
  bool tracedAny(const std::string& pattern) const { return !traced(pattern).empty(); }
  // Frames between a request and its response: a frame loop that waited on the web would run none.
  long framesInFlight(const std::string& urlPart) const {
    // Takes the first matching request and the last matching response after it: asked in frame 3
    // and answered in frame 40 gives 37. A missing half gives -1, which fails a check for more
    // than 10 frames.
    long asked = -1, answered = -1;
    for (auto& l : lines) {
      long frame = std::atol(l.c_str() + 1);
      std::string text = l.substr(l.find(' ') + 1);
      if (text.rfind("request ", 0) == 0 && text.find(urlPart) != std::string::npos && asked < 0) asked = frame;
      if (text.rfind("response ", 0) == 0 && text.find(urlPart) != std::string::npos && asked >= 0) answered = frame;
    }
    return asked < 0 || answered < 0 ? -1 : answered - asked;
  }
  myAddManager& manager() { return *myAddManager::instance; }

  PrefStore prefs;
  Settings settings;
  EventQueue events;
  Analytics analytics;
  Device device;
  Assets assets;
  std::unique_ptr<WebClient> web;
  std::unique_ptr<AudioBackend> audio;
  std::unique_ptr<ImageCodec> codec;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> lines;
};

// The limits are tuned to the faults below: a silent server is given up long before runUntil's 15
// seconds, a 10 MiB record exceeds the 64 KiB for text, and a 2 MiB picture the 1 MiB for images.
// Raising a limit means resizing those bodies.
WebLimits shortLimits() {
  WebLimits l;
  l.connectTimeout = 1;
  l.totalTimeout = 2;
  l.maxTextBytes = 65536;
  l.maxImageBytes = 1 << 20;
  return l;
}

std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }

// ---------------------------------------------------------------- the project's nginx

class PublisherServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before dir is set, and TearDown still runs; the empty dir tells
    // it that there is nothing to stop or delete.
    if (std::system("command -v nginx >/dev/null 2>&1") != 0) GTEST_SKIP() << "nginx is not installed (./x setup installs it)";
    // The process id keeps parallel runs apart. Tests in one process share the name, so each must
    // remove the folder before the next begins.
    dir = fs::temp_directory_path() / ("baghche-online-" + std::to_string(::getpid()));
    port = StubServer::closedPort();
    ASSERT_EQ(serve("start"), 0) << "server/serve.sh start failed";
  }
  void TearDown() override {
    if (!dir.empty()) {
      serve("stop");
      fs::remove_all(dir);
    }
  }
  int serve(const std::string& cmd) {
    // The port goes in as an environment variable for this one command. Quotes keep paths with
    // spaces whole, and only standard output is dropped, so the script's errors still show in the
    // test log.
    std::string line = "BAGHCHE_SERVER_PORT=" + std::to_string(port) + " '" + BAGHCHE_SOURCE_DIR + "/server/serve.sh' " + cmd + " '" +
                       dir.string() + "' >/dev/null";
    return std::system(line.c_str());
  }
  std::string host() const { return "http://127.0.0.1:" + std::to_string(port); }

  fs::path dir;
  int port = 0;
};

TEST_F(PublisherServerTest, GameShowsThePromotionFromTheServersRecordAndItsAdOnTheSeventhLoad) {
  NetWorld w(shortLimits());
  w.settings.set("configHost", host());
  w.settings.set("adHost", host() + "/ads");
  w.loadHome();
  ASSERT_TRUE(w.runUntil([&] { return shown(w.manager().messagePopup); })) << "the promotion never opened";
  EXPECT_EQ(w.manager().title->text, "بازی تازه: توبیسک");
  ASSERT_NE(w.manager().img->sprite, nullptr);
  EXPECT_EQ(w.manager().img->sprite->w, 680);
  EXPECT_TRUE(w.tracedAny("^request " + host() + "/promo/tobisk\\.png$")) << "the record names its picture at the address used";
  EXPECT_EQ(w.prefs.getInt("vidoeAddProvider"), 1);
  // The ad loads in the background; counting scene loads before it is there could reach the
  // seventh with nothing to show.
  ASSERT_TRUE(w.runUntil([&] { return adSdk().isLoaded(MyAdivery::instance->interestitialPID); }));
  for (int i = 0; i < 7; ++i) {
    w.load("plain");
    w.step();
  }
  AdOverlay* overlay = MyAdivery::instance->gameObject().getComponent<AdOverlay>();
  ASSERT_TRUE(shown(overlay->panel));
  EXPECT_EQ(overlay->picture->sprite->w, 1600);
}

TEST_F(PublisherServerTest, RegionDecisionAndStandInsFollowTheCallersAddress) {
  struct Case {
    const char* path;
    const char* forwarded;
    int status;
    const char* body;  // a regex
  } cases[] = {
      {"/add/limitcheck7.php?token=0.5", "", 200, "^0$"},
      {"/add/limitcheck7.php?token=0.5", "2.176.10.1", 200, "^2$"},
      {"/add/limitcheck7.php?token=0.5", "8.8.8.8", 200, "^0$"},
      {"/geo/a/json.gp", "", 200, "^[^c]*$"},  // an unknown caller: no "country" at all
      {"/geo/a/json.gp", "2.176.10.1", 200, "\"geoplugin_countryName\":\"Iran"},
      {"/ip/1/", "", 200, "^127\\.0\\.0\\.1$"},
      {"/ip/2/ip", "", 200, "^127\\.0\\.0\\.1\n$"},
      {"/geo/b/127.0.0.1/json/", "", 200, "Reserved"},
      {"/probe.html", "", 200, "<html>"},
      {"/add/other.php", "", 404, ""},
  };
  for (const Case& c : cases) {
    std::string headers = *c.forwarded ? std::string("X-Forwarded-For: ") + c.forwarded + "\r\n" : "";
    auto [status, body] = plainGet(port, c.path, headers);
    EXPECT_EQ(status, c.status) << c.path << " " << c.forwarded;
    // The pattern is searched for, so rows that care about the whole body anchor it with ^ and $;
    // an empty pattern matches anything and leaves only the status to test.
    EXPECT_TRUE(std::regex_search(body, std::regex(c.body))) << c.path << " " << c.forwarded << ": " << body;
  }
  // The records are the shipped files, served with the address the caller used.
  auto [status, body] = plainGet(port, "/add/abecormyket.php?token=1");
  EXPECT_EQ(status, 200);
  EXPECT_NE(body.find(host() + "/promo/tobisk.png"), std::string::npos) << body;
  EXPECT_NE(body.find("myket://"), std::string::npos);
}

TEST_F(PublisherServerTest, GoogleBuildReachesADecisionWithTheDefaultServices) {
  for (const char* zone : {"(UTC+03:30) Iran Standard Time (Asia/Tehran)", "(UTC+01:00) Central European Standard Time (Europe/Berlin)"}) {
    SCOPED_TRACE(zone);
    NetWorld w(shortLimits());
    w.settings.set("market", "google");
    w.settings.set("configHost", host());
    w.settings.set("probeUrl", host() + "/probe.html");
    w.settings.set("locationA", host() + "/geo/a");
    w.settings.set("locationB", host() + "/geo/b");
    w.settings.set("ipService1", host() + "/ip/1");
    w.settings.set("ipService2", host() + "/ip/2");
    w.device.timezoneOverride = zone;
    w.loadHome();
    ASSERT_TRUE(w.runUntil([&] { return !w.manager().isCheckingLimit; }));
    w.settled();
    // A loopback caller is unknown to the server and to service A; B does not know the address.
    EXPECT_TRUE(w.tracedAny("^log CheckLimited: 0$"));
    EXPECT_TRUE(w.tracedAny("^log IP: 127\\.0\\.0\\.1$"));
    // With the server, service A and service B all undecided, the time zone is left to decide:
    // Tehran gives full mode and Berlin limited mode, and only full mode asks for the record.
    const bool iran = std::string(zone).find("Tehran") != std::string::npos;
    EXPECT_EQ(w.manager().isLimited, !iran);
    EXPECT_EQ(w.tracedAny("^request " + host() + "/add/abecorgoogle9\\.php\\?token="), iran);
  }
}

// ---------------------------------------------------------------- stand-ins

class StandInTest : public ::testing::Test {
 protected:
  // Call it before loadHome, which starts the checks. Each service gets its own path on the one
  // stub, so each can fail alone; the game appends the rest, such as /json.gp after /a. Berlin is
  // the default zone so that full mode does not come from the device's zone by accident.
  void configure(NetWorld& w, const std::string& zone = "(UTC+01:00) Central European Standard Time (Europe/Berlin)") {
    w.settings.set("market", "google");
    w.settings.set("configHost", stub.url());
    w.settings.set("adHost", stub.url("/ads"));
    w.settings.set("probeUrl", stub.url("/probe"));
    w.settings.set("locationA", stub.url("/a"));
    w.settings.set("locationB", stub.url("/b"));
    w.settings.set("ipService1", stub.url("/ip1"));
    w.settings.set("ipService2", stub.url("/ip2"));
    w.device.timezoneOverride = zone;
  }
  StubServer stub;
};

// The order the rows pin down: a server answer of 1 or 2 is final, even against the time zone. On
// 0, service A is asked; Iran gives full mode, and France gives limited mode unless the zone is
// Tehran's. If A gives no country, an address from the first or second IP service goes to B, and
// if that leads nowhere the zone alone decides.
TEST_F(StandInTest, GoogleBuildTakesEachPathOfTheStateTable) {
  const std::string record13 = record(promotionFields());
  struct Case {
    const char* name;
    const char* zone;
    std::map<std::string, StubAnswer> answers;
    bool limited;
    // Failure codes in the order they occur. CC1X marks a failed request to A and CC1X2 an answer
    // from A without a country; CC2X2 says the same of B. Failed IP services add no code.
    const char* codes;
  } cases[] = {
      {"server: limited", "(UTC+03:30) Iran Standard Time (Asia/Tehran)", {{"/add/limitcheck7.php", stubBody("1")}}, true, ""},
      {"server: full", "(UTC+01:00) Central European Standard Time (Europe/Berlin)", {{"/add/limitcheck7.php", stubBody("2")}}, false, ""},
      {"A names Iran", "(UTC+01:00) Central European Standard Time (Europe/Berlin)",
       {{"/add/limitcheck7.php", stubBody("0")}, {"/a/json.gp", stubBody(R"({"geoplugin_countryName":"Iran"})")}}, false, ""},
      {"A names France, Tehran's zone", "(UTC+03:30) Iran Standard Time (Asia/Tehran)",
       {{"/add/limitcheck7.php", stubBody("0")}, {"/a/json.gp", stubBody(R"({"geoplugin_countryName":"France"})")}}, false, ""},
      {"A names France", "(UTC+01:00) Central European Standard Time (Europe/Berlin)",
       {{"/add/limitcheck7.php", stubBody("0")}, {"/a/json.gp", stubBody(R"({"geoplugin_countryName":"France"})")}}, true, ""},
      {"A down, IP services down, Tehran", "(UTC+03:30) Iran Standard Time (Asia/Tehran)",
       {{"/add/limitcheck7.php", stubBody("0")}, {"/a/json.gp", stubBody("", 500)}, {"/ip1/", stubReset()}, {"/ip2/ip", stubBody("", 503)}},
       false, "CC1X |"},
      {"A down, IP services down, Kabul", "(UTC+04:30) Afghanistan Time (Asia/Kabul)",
       {{"/add/limitcheck7.php", stubBody("0")}, {"/a/json.gp", stubBody("", 500)}, {"/ip1/", stubReset()}, {"/ip2/ip", stubBody("", 503)}},
       true, "CC1X |"},
      {"B names Iran", "(UTC+01:00) Central European Standard Time (Europe/Berlin)",
       {{"/add/limitcheck7.php", stubBody("0")}, {"/a/json.gp", stubBody("{}")}, {"/ip1/", stubBody("203.0.113.5")},
        {"/b/203.0.113.5/json/", stubBody(R"({"country_name":"Iran"})")}},
       false, "CC1X2 |"},
      {"B without country, Newfoundland", "(UTC-03:30) Newfoundland Standard Time (America/St_Johns)",
       {{"/add/limitcheck7.php", stubBody("0")}, {"/a/json.gp", stubBody("{}")}, {"/ip1/", stubBody("<html>portal</html>")},
        {"/ip2/ip", stubBody("203.0.113.6\n")}, {"/b/203.0.113.6/json/", stubBody(R"({"error":true})")}},
       false, "CC1X2 |CC2X2 |"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& [path, a] : c.answers) stub.set(path, a);
    stub.set("/add/abecorgoogle9.php", stubBody(record13));
    NetWorld w(shortLimits());
    configure(w, c.zone);
    w.loadHome();
    // Limited mode loads homeL, and this text goes with the old scene. Holding the reference lets
    // each check below see whether it is still there, and codes keeps the last text read before it
    // went.
    Ref<Text> log = w.manager().log;
    std::string codes;
    ASSERT_TRUE(w.runUntil([&] {
      if (log) codes = log->text;
      return !w.manager().isCheckingLimit;
    }));
    w.settled();
    if (log) codes = log->text;
    EXPECT_EQ(w.manager().isLimited, c.limited);
    EXPECT_EQ(w.engine->sceneName(), c.limited ? "homeL" : "online_home");
    EXPECT_EQ(codes, c.codes);
    if (!c.limited) {
      EXPECT_TRUE(w.tracedAny("^log CheckInit\\.\\.\\.$")) << "full mode fetches the record";
    }
    EXPECT_FALSE(w.tracedAny("^request .*/b/(<|%3C)")) << "only a checked address goes into B's path";
    // The stub is shared by the rows; without this, the next row would meet the answers of this
    // one at paths it does not set itself.
    for (auto& [path, a] : c.answers) stub.set(path, stubBody("", 404));
  }
}

TEST_F(StandInTest, ServerDownShowsTheNoConnectionPanelAndRetryStartsOver) {
  stub.set("/add/limitcheck7.php", stubBody("", 500));
  stub.set("/probe", stubBody("<html>ok</html>", 200, "text/html"));
  NetWorld w(shortLimits());
  configure(w);
  w.loadHome();
  ASSERT_TRUE(w.runUntil([&] { return shown(w.manager().noNet); }));
  EXPECT_EQ(w.manager().log->text, "ServerX |NetOK |");
  EXPECT_TRUE(w.tracedAny("^log CheckLimited ERROR: HTTP/1.1 500 Internal Server Error$"));
  EXPECT_TRUE(w.tracedAny("^event ServerError:1$"));
  // The check stays open while the panel is up: no mode has been chosen, and a retry is needed to
  // go on.
  EXPECT_TRUE(w.manager().isCheckingLimit);

  // The internet goes too: the next try says so.
  w.settings.set("probeUrl", "http://127.0.0.1:" + std::to_string(StubServer::closedPort()) + "/");
  w.manager().RetryConnection();
  EXPECT_FALSE(shown(w.manager().noNet));
  ASSERT_TRUE(w.runUntil([&] { return shown(w.manager().noNet); }));
  // Codes are appended across tries: the first pair belongs to the first try, and the second pair
  // adds the failed probe.
  EXPECT_EQ(w.manager().log->text, "ServerX |NetOK |ServerX |NetX |");
  EXPECT_EQ(stub.hits("/add/limitcheck7.php"), 2);

  stub.set("/add/limitcheck7.php", stubBody("2"));
  stub.set("/add/abecorgoogle9.php", stubBody(record(promotionFields())));
  w.manager().RetryConnection();
  ASSERT_TRUE(w.runUntil([&] { return shown(w.manager().messagePopup); }));
  EXPECT_FALSE(w.manager().isLimited);
  EXPECT_FALSE(shown(w.manager().block));
}

// ---------------------------------------------------------------- faults

TEST_F(StandInTest, ConfigurationFaultsFallBackWithoutBlockingAFrame) {
  const int closed = StubServer::closedPort();
  struct Case {
    const char* name;
    StubAnswer answer;  // at /add/abecor.php, unless the host is closed
    bool refused;
    bool slow;          // the request outlives many frames
    const char* log;    // a regex for the log line; empty: the response's error text
    // A request that fails stores the fallback network, 1. A record that arrives but cannot be
    // read stops before its network step, and with no earlier key nothing is stored.
    int provider;       // vidoeAddProvider after it (0: no key)
  } cases[] = {
      {"connection refused", stubBody(""), true, false, "", 1},
      {"silent after accepting", stubSilent(), false, true, "", 1},
      {"one byte a second", stubTrickle(), false, true, "", 1},
      {"reset mid-body", stubReset(), false, false, "", 1},
      {"server error", stubBody("oops", 500), false, false, "^log HTTP/1\\.1 500 Internal Server Error$", 1},
      {"not found", stubBody("", 404), false, false, "^log HTTP/1\\.1 404 Not Found$", 1},
      {"a web page", stubBody("<html><body>Sign in</body></html>", 200, "text/html"), false, false,
       "^log CheckInit stopped: the record has no field 7$", 0},
      {"ten megabytes", stubBody(std::string(10 << 20, 'x')), false, false, "^log response too large$", 1},
      {"redirect loop", stubRedirect("/add/abecor.php"), false, false, "", 1},
      {"no field 12", stubBody(record({"1.0", "0", "", "", "", "", "", "m", "", "", "", ""})), false, false, "^log CheckInit stopped: the record has no field 12$", 0},
      {"a word for a number", stubBody("1.0&&&1&&&T&&&D&&&1&&&1&&&https://x&&&m&&&yes&&&&&&Go&&&0&&&1"), false, false,
       "^log CheckInit stopped: field 8 \"yes\" is not a whole number$", 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    stub.set("/add/abecor.php", c.answer);
    NetWorld w(shortLimits());
    w.settings.set("configHost", c.refused ? "http://127.0.0.1:" + std::to_string(closed) : stub.url());
    w.settings.set("adHost", stub.url("/ads"));
    w.loadHome();
    w.step();
    if (c.slow) {
      EXPECT_EQ(w.web->inFlight(), 1) << "the frame came back before the answer";
    }
    ASSERT_TRUE(w.runUntil([&] { return w.tracedAny("^response .*/add/abecor\\.php"); }));
    // The response line can be traced before the game has dealt with the answer; one more frame
    // brings the log line and the stored network.
    w.step();
    std::string expected = c.log;
    if (expected.empty()) {
      auto response = w.traced("^response .*/add/abecor\\.php")[0];
      // The wording comes from the web client and can vary, so it is not spelled out in the table
      // but cut from the response line, just after the 7 characters of the word error with its two
      // spaces.
      std::string error = response.substr(response.find(" error ") + 7);
      // The text is used as a pattern, so its special characters are escaped first: a dot gets a
      // backslash and then matches only a dot.
      EXPECT_TRUE(w.tracedAny("^log " + std::regex_replace(error, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + "$")) << error;
    } else {
      EXPECT_TRUE(w.tracedAny(expected)) << expected;
    }
    EXPECT_EQ(w.prefs.getInt("vidoeAddProvider"), c.provider);
    EXPECT_FALSE(shown(w.manager().messagePopup));
    if (c.slow) {
      EXPECT_GT(w.framesInFlight("/add/abecor.php"), 10);
    }
    w.settled();
  }
}

TEST_F(StandInTest, BadPicturesKeepThePopupClosed) {
  // A PNG header stores width at bytes 16 to 19 and height at 20 to 23, high byte first: 0x1388 is
  // 19 * 256 + 136 = 5000. The file itself stays small, so it passes the byte limit and is refused
  // for its size in pixels.
  std::string hugePng = fileBytes(World::realAssets() / "art" / "online_gift.png");
  hugePng[16] = hugePng[17] = 0;  // width 5000 x height 5000 in the header
  hugePng[18] = 0x13, hugePng[19] = static_cast<char>(0x88);
  hugePng[20] = hugePng[21] = 0;
  hugePng[22] = 0x13, hugePng[23] = static_cast<char>(0x88);
  struct Case {
    const char* name;
    StubAnswer picture;
    const char* log;
  } cases[] = {
      {"not a picture", stubBody("GIF89a not really", 200, "image/gif"), "^log image online_promo_m: not a PNG or JPEG file$"},
      {"too wide", stubBody(hugePng, 200, "image/png"), "^log image online_promo_m: 5000x5000 is larger than 4096x4096$"},
      {"too many bytes", stubBody(std::string(2 << 20, '\x89'), 200, "image/png"), "^log response too large$"},
      {"silent", stubSilent(), "^log Timeout was reached$"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    stub.set("/promo.png", c.picture);
    // Field 8 switches the picture on, field 9 is its address, field 11 the delay of 0 and field
    // 12 network 2. With no delay, a popup that was going to open would do so at once.
    stub.set("/add/abecor.php", stubBody("1.0&&&1&&&T&&&D&&&1&&&1&&&https://x&&&m&&&1&&&" + stub.url("/promo.png") + "&&&Go&&&0&&&2"));
    NetWorld w(shortLimits());
    w.settings.set("configHost", stub.url());
    w.loadHome();
    // The key appears only after the picture has been dealt with, so its arrival marks the end of
    // the wait, even in the silent row.
    ASSERT_TRUE(w.runUntil([&] { return w.prefs.hasKey("vidoeAddProvider"); })) << "the network step never ran";
    EXPECT_TRUE(w.tracedAny(c.log)) << c.log;
    EXPECT_EQ(w.prefs.getInt("vidoeAddProvider"), 2);
    w.runUntil([] { return false; }, 0.2);
    EXPECT_FALSE(shown(w.manager().messagePopup));
  }
}

TEST_F(StandInTest, DecisionServerFaults) {
  struct Case {
    const char* name;
    StubAnswer answer;
    const char* code;  // on the code line; empty: the device decides
  } cases[] = {
      {"silent", stubSilent(), "ServerX |NetOK |"},
      {"redirect loop", stubRedirect("/add/limitcheck7.php"), "ServerX |NetOK |"},
      {"a portal's page", stubBody("<html>hotel wifi</html>", 200, "text/html"), ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    stub.set("/add/limitcheck7.php", c.answer);
    stub.set("/probe", stubBody("ok"));
    // Iran keeps the portal row in full mode, so the scene and its code text are still there for
    // the checks below.
    stub.set("/a/json.gp", stubBody(R"({"geoplugin_countryName":"Iran"})"));
    stub.set("/add/abecorgoogle9.php", stubBody(record(promotionFields())));
    NetWorld w(shortLimits());
    configure(w);
    w.loadHome();
    ASSERT_TRUE(w.runUntil([&] { return shown(w.manager().noNet) || !w.manager().isCheckingLimit; }));
    EXPECT_EQ(w.manager().log->text, c.code);
    EXPECT_EQ(shown(w.manager().noNet), *c.code != 0);
    if (!*c.code) {
      EXPECT_TRUE(w.tracedAny("^log CheckLimited: the answer is not 0, 1 or 2; the device decides$"));
    }
    w.settled();
  }
}

}  // namespace
}  // namespace bg::test
