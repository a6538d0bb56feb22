// The start-up remote configuration on the game's own template: the run-long instance, the
// request per store, the record's steps and their order, the popup and its buttons, failures.
#include <fstream>
#include <sstream>

#include "online/configRecord.hpp"
#include "online_fixture.hpp"

namespace bg::test {
namespace {

class ConfigTest : public OnlineTest {
 protected:
  GameObject* popup() { return manager().messagePopup.get(); }
  std::string title() { return manager().title->text; }
  // The key's spelling is part of the stored data and must match exactly. A missing key reads as
  // 0, which is also the value for no ad network, so tests that must tell the two apart ask
  // hasKey.
  int provider() { return w.prefs.getInt("vidoeAddProvider"); }
  bool adivery() { return shown(manager().adivery); }
  bool tapsell() { return shown(manager().tapsell); }
  // Binary mode keeps the PNG bytes unchanged on platforms that translate line ends; the result
  // serves as a response body that really decodes.
  static std::string pictureBytes() {
    std::ifstream in(World::realAssets() / "art" / "online_gift.png", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(ConfigTest, FirstCopySurvivesLoadsAndStartsOnceLaterCopiesRemoveThemselves) {
  loadHome();
  myAddManager* first = myAddManager::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(w.tracedAny("^log CheckInit\\.\\.\\.$"));
  EXPECT_TRUE(w.engine().findObject("Music")->activeSelf());
  EXPECT_TRUE(w.engine().findObject("Bee")->activeSelf());
  ASSERT_EQ(w.web.started.size(), 1u);
  EXPECT_TRUE(std::regex_match(w.web.started[0], std::regex(R"(http://publisher\.test/add/abecor\.php\?token=[01](\.[0-9]+)?(e-[0-9]+)?)")))
      << w.web.started[0];

  loadHome();  // back home: the new copy goes, the first stays, nothing is fetched again
  w.step(2);
  EXPECT_EQ(myAddManager::instance.get(), first);
  EXPECT_EQ(w.engine().findAll<myAddManager>().size(), 1u);
  EXPECT_EQ(w.web.started.size(), 1u);
  // The region check's screen went with the scene it belonged to; the popup stayed with the object.
  EXPECT_EQ(w.engine().findObject("RegionCheck"), nullptr);
  EXPECT_NE(first->messagePopup.get(), nullptr);
}

TEST_F(ConfigTest, RequestPathFollowsTheStoreAndEveryRequestHasAFreshToken) {
  struct Case {
    const char* setting;
    markets market;
    const char* path;
  } cases[] = {
      {"", markets::baazar, "/add/abecor.php?token="},
      {"bazaar", markets::baazar, "/add/abecor.php?token="},
      {"myket", markets::myket, "/add/abecormyket.php?token="},
      {"google", markets::google, "/add/abecorgoogle9.php?token="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // The first manager survives scene loads, so without this reset each row would go on testing
    // the store of the row before.
    resetGameState();
    // An empty setting is left unwritten, so the first row tests the default store; it has to run
    // before the rows that write one.
    if (*c.setting) w.settings.set("market", c.setting);
    loadHome();
    EXPECT_EQ(manager().market, c.market);
    std::string a = manager().configUrl(), b = manager().configUrl();
    EXPECT_EQ(a.rfind(std::string("http://publisher.test") + c.path, 0), 0u) << a;
    EXPECT_NE(a, b);
    auto token = readDecimal(a.substr(a.find('=') + 1));
    ASSERT_TRUE(token.has_value());
    EXPECT_GE(*token, 0.f);
    EXPECT_LE(*token, 1.f);
  }
}

TEST_F(ConfigTest, PromotionWithoutPictureOpensAtTheFirstTimedCallWithTextsFilled) {
  loadHome();
  ASSERT_TRUE(w.web.ok("/add/abecor.php", record(promotionFields())));
  w.step();  // the answer arrives and the task applies it
  EXPECT_EQ(title(), "Hello");
  EXPECT_EQ(manager().desc->text, "A new game");
  EXPECT_EQ(manager().buttonText->text, "Look");
  EXPECT_EQ(manager().buttonUrl, "https://example.org/game");
  EXPECT_EQ(manager().id, "msg7");
  // The texts are filled in the frame that handles the answer, yet opening goes through a timed
  // call, so the popup is still closed here and needs one more frame.
  EXPECT_FALSE(shown(popup()));
  w.step();
  EXPECT_TRUE(shown(popup()));
  EXPECT_TRUE(shown(manager().closeButton));
  EXPECT_TRUE(shown(manager().button));
  EXPECT_EQ(provider(), 1);
  EXPECT_TRUE(adivery());
  EXPECT_FALSE(tapsell());
  EXPECT_TRUE(w.tracedAny("^log 1\\.0&&&1&&&Hello"));  // the whole response is logged
}

TEST_F(ConfigTest, RecordEdgeCases) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> fields;  // changes to the promotion
    const char* appVersion;
    bool clicked;
    bool popupOpen;
    // True when the UPDATE line is expected: mode 2, a record version above the app's and a
    // message not yet acted on. Versions compare as decimal numbers, so 1.10 counts as 1.1 and is
    // below 1.9, while 1.0 against 1.0 is no update.
    bool update;
    // An empty title means the popup step left the texts alone, not merely that the popup stayed
    // closed.
    const char* title;
    int provider;
  } cases[] = {
      {"promotion already acted on", {{12, "2"}}, "1.0", true, false, false, "", 2},
      {"update with the same version", {{1, "2"}, {0, "1.0"}}, "1.0", false, false, false, "", 1},
      {"update: 1.10 is older than 1.9", {{1, "2"}, {0, "1.9"}}, "1.10", false, true, true, "Hello", 1},
      {"older version needs update mode", {{0, "2.0"}}, "1.0", false, true, false, "Hello", 1},
      {"update already acted on", {{1, "2"}, {0, "9"}}, "1.0", true, false, false, "", 1},
      {"no popup mode", {{1, "3"}, {0, "9"}}, "1.0", false, false, false, "", 1},
      {"no ad network", {{12, "0"}}, "1.0", false, true, false, "Hello", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetGameState();
    resetAdSdk();
    w.lines.clear();
    // The key is the word clicked followed by the record's message id, msg7, and must be in place
    // before the answer is handled.
    w.prefs.setInt("clickedmsg7", c.clicked ? 1 : 0);
    w.settings.set("appVersion", c.appVersion);
    auto fields = promotionFields();
    for (auto& [i, v] : c.fields) fields[i] = v;
    loadHome();
    answerRecord(record(fields), 3);
    EXPECT_EQ(shown(popup()), c.popupOpen);
    EXPECT_EQ(w.tracedAny("^log UPDATE$"), c.update);
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(provider(), c.provider);
    EXPECT_EQ(adivery(), c.provider == 1);
    EXPECT_EQ(tapsell(), c.provider == 2);
    if (c.update) {
      auto* rt = manager().desc->gameObject().getComponent<RectTransform>();
      EXPECT_EQ(rt->anchoredPos(), (Vec2{0, 0}));
    }
    w.step(60);  // nothing opens later either
    EXPECT_EQ(shown(popup()), c.popupOpen);
  }
}

TEST_F(ConfigTest, FailedRequestFallsBackToTheStoredNetwork) {
  struct Case {
    const char* name;
    int stored;  // -1: no key
    int expected;
  } cases[] = {{"first run offline", -1, 1}, {"stored Tapsell", 2, 2}, {"stored none", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetGameState();
    resetAdSdk();
    w.lines.clear();
    // With -1 the key stays absent, which must end in network 1, whereas a stored 0 has to stay 0.
    // Reading the key with getInt could not tell these two starts apart.
    if (c.stored >= 0) w.prefs.setInt("vidoeAddProvider", c.stored);
    loadHome();
    ASSERT_TRUE(w.web.fail("/add/", "Could not resolve host: publisher.test"));
    w.step(3);
    EXPECT_TRUE(w.tracedAny("^log Could not resolve host: publisher\\.test$"));
    EXPECT_EQ(provider(), c.expected);
    EXPECT_EQ(adivery(), c.expected == 1);
    EXPECT_EQ(tapsell(), c.expected == 2);
    EXPECT_FALSE(shown(popup()));
  }
}

TEST_F(ConfigTest, BadRecordStopsAtTheStepThatReadsItAndEarlierEffectsStay) {
  // Lays the changes over a good record, then cuts it to the first keep fields: 13 leaves fields 0
  // to 12, and 12 drops the last one, the ad network.
  auto with = [](std::vector<std::pair<int, std::string>> changes, size_t keep = 13) {
    auto f = promotionFields();
    for (auto& [i, v] : changes) f[i] = v;
    f.resize(keep);
    return record(f);
  };
  struct Case {
    const char* name;
    std::string body;
    const char* log;
    // Title and popup show how far the record got. The web page has no separators, so it fails on
    // field 7, the message id, which is thus read before the mode. A bad mode or delay stops
    // before the texts are filled; a bad version or a missing field 12 stops after the popup was
    // scheduled, so it still opens.
    const char* title;
    bool popupOpen;
  } cases[] = {
      {"a web page", "<html><body>Welcome to the hotel network</body></html>", "the record has no field 7", "", false},
      {"mode is a word", with({{1, "promo"}}), "field 1 \"promo\" is not a whole number", "", false},
      {"delay is a word", with({{11, "soon"}}), "field 11 \"soon\" is not a whole number", "", false},
      {"version is a word", with({{0, "new"}}), "field 0 \"new\" is not a number", "Hello", true},
      {"no field 12", with({}, 12), "the record has no field 12", "Hello", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetGameState();
    resetAdSdk();
    w.lines.clear();
    w.prefs.setInt("vidoeAddProvider", 0);
    loadHome();
    answerRecord(c.body, 3);
    // The text goes into the pattern unescaped, so a new row's log must hold no characters special
    // to regular expressions.
    EXPECT_TRUE(w.tracedAny(std::string("^log CheckInit stopped: ") + c.log + "$")) << c.log;
    EXPECT_EQ(title(), c.title);
    EXPECT_EQ(shown(popup()), c.popupOpen);
    EXPECT_EQ(provider(), 0);  // the network step was never reached
    EXPECT_FALSE(adivery());
  }
}

TEST_F(ConfigTest, PictureIsWaitedForThenShownAndTheNetworkComesAfterIt) {
  auto fields = promotionFields();
  fields[8] = "1";
  fields[9] = "http://publisher.test/promo/p.png";
  fields[11] = "1";
  loadHome();
  answerRecord(record(fields));
  ASSERT_TRUE(w.web.has("/promo/p.png"));
  EXPECT_FALSE(w.prefs.hasKey("vidoeAddProvider"));  // the network waits for the picture
  ASSERT_TRUE(w.web.answer("/promo/p.png", {true, 200, "", pictureBytes()}));
  w.step();
  EXPECT_EQ(provider(), 1);
  const auto& sprite = manager().img->sprite;
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->pivot, (Vec2{0, 0}));
  EXPECT_EQ(sprite->w, 160);
  EXPECT_EQ(sprite->x, 0);
  EXPECT_EQ(manager().img->color.a, 1.f);
  // Field 11 asks for a delay of 1 second: 0.5 is too early, and 0.5 + 0.6 = 1.1 is past it.
  w.seconds(0.5);
  EXPECT_FALSE(shown(popup()));
  w.seconds(0.6);
  EXPECT_TRUE(shown(popup()));
}

TEST_F(ConfigTest, PictureFailuresKeepThePopupClosedAndTheLaterStepsRun) {
  struct Case {
    const char* name;
    WebResult answer;
    const char* delay;
    const char* log;
  } cases[] = {
      {"not found", {false, 404, "HTTP/1.1 404 Not Found", ""}, "1", "^log HTTP/1\\.1 404 Not Found$"},
      {"too large", {false, 0, "response too large", ""}, "1", "^log response too large$"},
      {"not a picture", {true, 200, "", "<html>portal</html>"}, "1", "^log image online_promo_msg7: not a PNG or JPEG file$"},
      {"delay is a word", {true, 200, "", pictureBytes()}, "later", "^log field 11 \"later\" is not a whole number$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetGameState();
    resetAdSdk();
    w.lines.clear();
    auto fields = promotionFields();
    fields[0] = "9";  // the update test still runs: it needs mode 2, so it stays quiet
    fields[8] = "1";
    fields[9] = "http://publisher.test/promo/p.png";
    // The last row puts a word here. With a picture this costs only the popup and the network step
    // still runs; in a record without one the same bad field stops everything after it.
    fields[11] = c.delay;
    // Network 2 differs from the fallback of 1, so finding 2 below proves that the record's own
    // last field was used.
    fields[12] = "2";
    loadHome();
    answerRecord(record(fields));
    ASSERT_TRUE(w.web.answer("/promo/p.png", c.answer));
    w.seconds(2);
    EXPECT_TRUE(w.tracedAny(c.log));
    EXPECT_FALSE(shown(popup()));
    EXPECT_EQ(provider(), 2);
    EXPECT_TRUE(tapsell());
  }
}

TEST_F(ConfigTest, ActionButtonRemembersTheMessageBeforeTheLinkOpensAndItNeverShowsAgain) {
  // Turns each preference write into a trace line, so writes and opened links land in one list
  // whose order can be compared.
  w.prefs.onWrite = [](const std::string& k, const std::string& v) { trace().emit("pref", k + " " + v); };
  loadHome();
  answerRecord(record(promotionFields()));
  w.step();
  ASSERT_TRUE(shown(popup()));
  tapUi(manager().button.get());
  int stored = lineOf("pref clickedmsg7 1$"), opened = lineOf("open https://example\\.org/game$");
  ASSERT_GE(stored, 0);
  ASSERT_GE(opened, 0);
  // The click has to be stored first: opening the link may take the player out of the game, and a
  // run that ends there must not offer the message again.
  EXPECT_LT(stored, opened);

  // A new run with the same message, even as an update request: no popup.
  resetGameState();
  resetAdSdk();
  auto fields = promotionFields();
  // Mode 2 with version 5 would otherwise count as an update; the stored click on msg7 has to win.
  // The preferences outlive the reset, as they would a restart.
  fields[1] = "2";
  fields[0] = "5";
  loadHome();
  answerRecord(record(fields), 3);
  EXPECT_FALSE(shown(popup()));
  EXPECT_FALSE(w.tracedAny("^log UPDATE$"));
}

TEST_F(ConfigTest, LinksOpenOnlyWithAllowedSchemesAndCloseHidesThePopup) {
  w.device.allowedSchemes = {"https", "bazaar"};
  auto fields = promotionFields();
  fields[6] = "file:///etc/passwd";
  loadHome();
  answerRecord(record(fields));
  w.step();
  tapUi(manager().button.get());
  // The click counts even when the link is refused, so the message will not come back.
  EXPECT_EQ(w.prefs.getInt("clickedmsg7"), 1);
  EXPECT_FALSE(w.tracedAny("^open "));
  EXPECT_TRUE(w.tracedAny("^log link not opened, scheme not allowed: file:///etc/passwd$"));
  tapUi(manager().closeButton.get());
  EXPECT_FALSE(shown(popup()));
}

}  // namespace
}  // namespace bg::test
