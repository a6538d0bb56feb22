// Ads between scenes: the scheduler's counts, the Adivery component over the desktop ad SDK (its
// creatives answered through the fixture's web), the Google build without ads, the Tapsell panel
// and the run-to-run choice of adManager.
#include <fstream>
#include <sstream>

#include "online_fixture.hpp"

namespace bg::test {
namespace {

// Runs the ad code from a home start through counted scene loads and checks which ad appears at
// which load. Some tests swap in RecordingSdk, which only logs the calls it gets, to check the
// schedule; others keep the desktop SDK and feed it creatives through the fake web to check the
// overlay and the errors. The SDK has to be chosen before startWithProvider, because the home
// start already configures it and prepares both placements. After that loadScenes advances the
// count that decides the turns.
constexpr const char* kInterstitial = "a0c3f8e2-5d19-4b76-8e04-c6a2b9d1f357";
constexpr const char* kRewarded = "6e8b2d40-f7a3-4c95-b1e6-09d4c7a83f12";

// Records what the game asks of the SDK; every placement counts as loaded unless told otherwise.
class RecordingSdk : public AdSdk {
 public:
  // The log belongs to the fixture and is held by reference, so a test can still read it after
  // giving the SDK away to resetAdSdk.
  explicit RecordingSdk(std::vector<std::string>& calls, bool loaded) : calls_(calls), loaded_(loaded) {}
  void configure(const std::string& appId) override { calls_.push_back("configure " + appId); }
  void prepareInterstitial(const std::string& p) override { calls_.push_back("prepare " + p); }
  void prepareRewarded(const std::string& p) override { calls_.push_back("prepare " + p); }
  // The listener is not kept, so no ad callback reaches the game through this SDK; only the calls
  // and their order can be checked.
  void addListener(std::shared_ptr<AdListener>) override { calls_.push_back("listener"); }
  bool isLoaded(const std::string&) const override { return loaded_; }
  void show(const std::string& p) override { calls_.push_back("show " + p); }

 private:
  std::vector<std::string>& calls_;
  bool loaded_;
};

// Read in binary so the picture's bytes stay unchanged; a file that cannot be opened gives an
// empty string.
std::string fileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class AdsTest : public OnlineTest {
 protected:
  // A home start whose configuration request fails: the stored network (or Adivery) is used.
  void startWithProvider(int provider) {
    // A negative provider leaves the preference unset, as on a first run.
    if (provider >= 0) w.prefs.setInt("vidoeAddProvider", provider);
    loadHome();
    // The home start must already have sent its configuration request, or there is nothing to
    // fail. The two frames after it let the game fall back to the stored network.
    ASSERT_TRUE(w.web.fail("/add/", "offline"));
    w.step(2);
  }
  void loadScenes(int n) {
    for (int i = 0; i < n; ++i) {
      w.load("plain");
      w.step();
    }
  }
  std::vector<std::string> shows() const {
    std::vector<std::string> out;
    // rfind with position 0 is a prefix test, and substr(5) drops "show " to leave the placement.
    for (auto& c : calls)
      if (c.rfind("show ", 0) == 0) out.push_back(c.substr(5));
    return out;
  }
  // The overlay sits on the same object as MyAdivery, so this needs a home start that created that
  // instance.
  AdOverlay& overlay() { return *MyAdivery::instance->gameObject().getComponent<AdOverlay>(); }
  void answerCreatives() {
    const std::string png = fileBytes(World::realAssets() / "art" / "online_gift.png");
    ASSERT_TRUE(w.web.ok(std::string("ads.test/") + kInterstitial + ".json", R"({"kind": "interstitial", "frames": ["i.png"]})"));
    ASSERT_TRUE(w.web.ok(std::string("ads.test/") + kRewarded + ".json",
                         R"({"kind": "rewarded", "frames": ["r1.png", "r2.png"], "frameSeconds": 0.5, "seconds": 3})"));
    // Answers follow the order of the requests: the creatives name their frames, so the pictures
    // can be answered only after a frame has passed, and r2.png only after r1.png has been taken
    // in.
    w.step();
    ASSERT_TRUE(w.web.answer("ads.test/i.png", {true, 200, "", png}));
    ASSERT_TRUE(w.web.answer("ads.test/r1.png", {true, 200, "", png}));
    w.step();
    ASSERT_TRUE(w.web.answer("ads.test/r2.png", {true, 200, "", png}));
    w.step(2);
  }

  // A scene with a single bare object, so loading it moves the scheduler's count without bringing
  // in ad code of its own.
  AdsTest() { w.assets.addScene("plain", nlohmann::json::parse(R"({"objects": [{"name": "Thing"}]})")); }

  std::vector<std::string> calls;
};

TEST_F(AdsTest, AdiveryShowsOnEverySeventhLoadAndARewardedVideoOnEveryTwentyFirst) {
  resetAdSdk(std::make_unique<RecordingSdk>(calls, true));
  startWithProvider(-1);  // first run offline: Adivery
  ASSERT_NE(MyAdivery::instance.get(), nullptr);
  // Only the first five calls are compared: configure comes before either prepare, and each
  // prepare is followed by its listener.
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 5),
            (std::vector<std::string>{std::string("configure ") + MyAdivery::appId, std::string("prepare ") + kInterstitial, "listener",
                                      std::string("prepare ") + kRewarded, "listener"}));
  loadScenes(6);
  EXPECT_TRUE(shows().empty()) << "loads 1 to 6 never show an ad";
  loadScenes(57);  // up to load 63
  std::vector<std::string> expected;
  // Loads 7 and 14 give the interstitial and 21 the rewarded video, since 21 is a multiple of
  // both. Up to 63 that makes nine shows, three of them rewarded.
  for (int n = 7; n <= 63; n += 7) expected.push_back(n % 21 == 0 ? kRewarded : kInterstitial);
  EXPECT_EQ(shows(), expected);
  // 63 is the number of plain loads alone: the home start before them is not counted.
  EXPECT_EQ(MyAds::instance->scenesCount, 63);
}

TEST_F(AdsTest, AnAdNotLoadedAtItsTurnIsPreparedAgainAndNothingShows) {
  resetAdSdk(std::make_unique<RecordingSdk>(calls, false));
  startWithProvider(1);
  // Drops the calls of the home start, so that what remains was made at the turns.
  calls.clear();
  loadScenes(21);
  EXPECT_TRUE(shows().empty());
  // Three turns leave three pairs: loads 7 and 14 prepare the interstitial again, load 21 the
  // rewarded video.
  EXPECT_EQ(calls, (std::vector<std::string>{std::string("prepare ") + kInterstitial, "listener", std::string("prepare ") + kInterstitial,
                                             "listener", std::string("prepare ") + kRewarded, "listener"}));
}

TEST_F(AdsTest, OtherProvidersNeverShowAnAd) {
  for (int provider : {0, 2, 5}) {
    SCOPED_TRACE(provider);
    // Game state is reset for each provider, or the count would run on and the 42 below would hold
    // only for the first.
    resetGameState();
    resetAdSdk(std::make_unique<RecordingSdk>(calls, true));
    calls.clear();
    startWithProvider(provider);
    loadScenes(42);
    // Not even a configure call may appear, so with these providers the SDK is left alone from the
    // start.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(MyAds::instance->scenesCount, 42) << "returns to home count as well";
    EXPECT_EQ(myTapsell::tapsellInited, provider == 2);
  }
}

TEST_F(AdsTest, GoogleBuildAdComponentsRemoveThemselves) {
  resetAdSdk(std::make_unique<RecordingSdk>(calls, true));
  // The market has to be set before the home start, because the components decide then whether to
  // remove themselves.
  w.settings.set("market", "google");
  w.device.timezoneOverride = "(UTC+03:30) Iran Standard Time (Asia/Tehran)";
  loadHome();
  w.step();
  EXPECT_EQ(MyAds::instance.get(), nullptr);
  EXPECT_TRUE(w.engine().findAll<MyAds>().empty());
  ASSERT_TRUE(w.web.ok("limitcheck7", "2"));
  w.step(2);
  auto fields = promotionFields();
  // Field 12 ends up in vidoeAddProvider. With 1 stored there Adivery would start in the other
  // tests, so its absence here comes from the market alone.
  fields[12] = "1";
  ASSERT_TRUE(w.web.ok("abecorgoogle9.php", record(fields)));
  w.step(3);
  EXPECT_EQ(w.prefs.getInt("vidoeAddProvider"), 1);
  EXPECT_EQ(MyAdivery::instance.get(), nullptr);
  EXPECT_TRUE(w.engine().findAll<MyAdivery>().empty());
  EXPECT_TRUE(calls.empty()) << "the SDK is never configured";
  // Seven loads reach what would be the first turn for an ad.
  loadScenes(7);
  EXPECT_TRUE(calls.empty());
}

TEST_F(AdsTest, DesktopInterstitialShowsAboveEverythingAndClosesOnlyAfterFiveSeconds) {
  startWithProvider(1);
  EXPECT_TRUE(w.tracedAny(std::string("^ad configure ") + MyAdivery::appId + "$"));
  answerCreatives();
  EXPECT_TRUE(w.tracedAny(std::string("^ad loaded ") + kInterstitial + "$"));
  EXPECT_TRUE(w.tracedAny(std::string("^ad loaded ") + kRewarded + "$"));
  EXPECT_EQ(w.traced("^log ADIVERY: InterstitialAdLoaded$").size(), 1u);
  ASSERT_TRUE(adSdk().isLoaded(kInterstitial));

  loadScenes(7);
  EXPECT_TRUE(w.tracedAny(std::string("^ad show ") + kInterstitial + "$"));
  AdOverlay& o = overlay();
  ASSERT_TRUE(shown(o.panel));
  EXPECT_EQ(o.gameObject().getComponent<Canvas>()->sortingOrder, 1000);
  EXPECT_EQ(o.picture->sprite->w, 160);
  EXPECT_FALSE(shown(o.closeButton));
  EXPECT_EQ(o.countdown->text, "5");
  tapUi(o.panel.get());  // the ad takes the taps; nothing closes it yet
  w.seconds(4.5);
  // The number is rounded up: after 4.5 of the 5 seconds half a second is left and it still reads
  // 1. The next 0.6 s pass the limit and bring the close button.
  EXPECT_EQ(o.countdown->text, "1");
  EXPECT_FALSE(shown(o.closeButton));
  w.seconds(0.6);
  ASSERT_TRUE(shown(o.closeButton));
  tapUi(o.closeButton.get());
  EXPECT_FALSE(shown(o.panel));
  EXPECT_TRUE(w.tracedAny(std::string("^ad close ") + kInterstitial + "$"));
  EXPECT_FALSE(adSdk().isLoaded(kInterstitial)) << "an ad shows once";
}

TEST_F(AdsTest, DesktopRewardedVideoPlaysItsLengthAndClosesItself) {
  startWithProvider(1);
  answerCreatives();
  loadScenes(14);  // 7 shows the interstitial, 14 prepares a new one
  overlay().Close();
  // The first Close comes only some frames after load 7 opened the interstitial. Six seconds
  // outlast its five-second wait, so the second Close finds it closable and the rewarded video
  // meets a free overlay.
  w.seconds(6);
  overlay().Close();
  // 14 loads and 7 more make 21, the turn of the rewarded video.
  loadScenes(7);
  ASSERT_TRUE(w.tracedAny(std::string("^ad show ") + kRewarded + "$"));
  AdOverlay& o = overlay();
  EXPECT_TRUE(shown(o.panel));
  EXPECT_TRUE(shown(o.progressBox));
  EXPECT_FALSE(shown(o.countdownBox));
  auto first = o.picture->sprite;
  // A frame lasts 0.5 s, so 0.6 s reaches the second one. Both were answered with the same PNG, so
  // only the sprite object tells them apart.
  w.seconds(0.6);
  EXPECT_NE(o.picture->sprite, first) << "the frames play in turn";
  // 0.6 of 3 seconds is a fill of 0.2, a little above the bound.
  EXPECT_GT(o.progress->fillAmount, 0.15f);
  o.Close();  // no close control: it plays to the end
  EXPECT_TRUE(shown(o.panel));
  // 0.6 s and 2.5 s make 3.1 s, just past the creative's length of 3.
  w.seconds(2.5);
  EXPECT_FALSE(shown(o.panel));
  EXPECT_TRUE(w.tracedAny(std::string("^ad close ") + kRewarded + "$"));
}

TEST_F(AdsTest, SdkErrorsReachOnErrorAsLogLines) {
  struct Case {
    const char* name;
    WebResult creative;
    const char* frame;  // body of the frame, when the creative asks for one
    const char* reason;
  } cases[] = {
      {"creative missing", {false, 404, "HTTP/1.1 404 Not Found", ""}, nullptr, "creative request failed: HTTP/1.1 404 Not Found"},
      {"creative is a page", {true, 200, "", "<html>portal</html>"}, nullptr, "the creative is not a JSON object"},
      {"wrong kind", {true, 200, "", R"({"kind": "rewarded", "frames": ["a.png"], "seconds": 5})"}, nullptr,
       "the placement holds a rewarded ad"},
      {"no frames", {true, 200, "", R"({"kind": "interstitial", "frames": []})"}, nullptr, "the creative needs 1 to 8 frames"},
      {"frame is not a picture", {true, 200, "", R"({"kind": "interstitial", "frames": ["a.png"]})"}, "GIF89a...",
       "image ad_a0c3f8e2-5d19-4b76-8e04-c6a2b9d1f357_0: not a PNG or JPEG file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetGameState();
    resetAdSdk();
    // Earlier cases leave their lines in the trace, and the count of two below must cover this
    // case alone.
    w.lines.clear();
    startWithProvider(1);
    // Only the interstitial's creative is answered; the rewarded request stays open and adds no
    // error of its own.
    ASSERT_TRUE(w.web.answer(std::string(kInterstitial) + ".json", c.creative));
    w.step();
    if (c.frame) {
      ASSERT_TRUE(w.web.answer("ads.test/a.png", {true, 200, "", c.frame}));
      w.step();
    }
    w.step(2);
    // The reason goes into a regular expression as it stands, so its dots match any character; a
    // new case whose reason has brackets or other special characters would need escaping.
    const std::string line = std::string("^log placement: ") + kInterstitial + " error: " + c.reason + "$";
    // Both listeners of the start hear every error, as the SDK's listeners do.
    EXPECT_EQ(w.traced(line).size(), 2u) << line;
    EXPECT_TRUE(w.tracedAny(std::string("^ad error ") + kInterstitial + " "));
    EXPECT_FALSE(adSdk().isLoaded(kInterstitial));
  }
}

TEST_F(AdsTest, TapsellNativeBannerOpensAHundredSecondsAfterItsResponse) {
  w.prefs.setInt("vidoeAddProvider", 2);
  startWithProvider(2);
  myTapsell* t = myTapsell::instance.get();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(myTapsell::tapsellInited);
  t->RequestNativeBannerAd();
  EXPECT_TRUE(w.tracedAny("^log RequestNativeBannerAd$"));
  auto banner = std::make_shared<Texture>();
  banner->id = "banner";
  banner->width = 300;
  banner->height = 100;
  // Four bytes a pixel, all 255: an opaque white picture.
  banner->rgba.assign(300 * 100 * 4, 255);
  // Kept for comparison, since the call below passes the same texture for both of its picture
  // arguments and only the banner may change.
  auto iconBefore = t->icon->sprite;
  t->ShowNativeAdd("Title", "Words", "Go", banner, banner);
  EXPECT_EQ(t->title->text, "Title");
  EXPECT_EQ(t->desc->text, "Words");
  EXPECT_EQ(t->button->text, "Go");
  ASSERT_NE(t->banner->sprite, nullptr);
  EXPECT_EQ(t->banner->sprite->pivot, (Vec2{0, 0}));
  EXPECT_EQ(t->banner->sprite->w, 300);
  EXPECT_EQ(t->icon->sprite, iconBefore) << "the icon keeps its scene picture";
  // 99 s and then 1.1 s more bracket the hundred-second delay from both sides.
  w.seconds(99);
  EXPECT_FALSE(shown(t->addUI));
  w.seconds(1.1);
  EXPECT_TRUE(shown(t->addUI));
}

TEST_F(AdsTest, AdManagerAlternatesTheNetworksFromRunToRun) {
  std::vector<std::string> chosen;
  for (int run = 0; run < 4; ++run) {
    // Stands for a new run of the game: the state in memory is reset while the preferences stay,
    // which is why adSession can climb from 1 to 4.
    resetGameState();
    // The same seed in each run gives the same random draws, so a change of network can come only
    // from what the preferences remember.
    w.engine().random().seed(7);
    startWithProvider(0);
    GameObject* managerObject = manager().gameObject().findChild("AdManager");
    bool tapligh = managerObject->findChild("Tapligh")->activeSelf();
    bool tapsell = managerObject->findChild("TapsellNet")->activeSelf();
    EXPECT_NE(tapligh, tapsell);
    chosen.push_back(tapligh ? "tapligh" : "tapsell");
    EXPECT_EQ(w.prefs.getInt("adSession"), run + 1);
    // A second home start in the same run changes nothing.
    loadHome();
    w.step();
    EXPECT_EQ(w.prefs.getInt("adSession"), run + 1);
  }
  // defAd still holds the first run's choice after four runs; the alternation does not overwrite
  // it.
  EXPECT_EQ(w.prefs.getString("defAd"), chosen[0]);
  EXPECT_NE(chosen[1], chosen[0]);
  EXPECT_EQ(chosen[2], chosen[0]);
  EXPECT_EQ(chosen[3], chosen[1]);
}

}  // namespace
}  // namespace bg::test
